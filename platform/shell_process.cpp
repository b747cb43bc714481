// POSIX implementation of the command interpreter's process and stream services.
#include "platform/shell_process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace oralix {

std::unique_ptr<ShellStream> ShellStream::openOutput(const std::string& path, bool append, std::string& error) {
    // Output either appends or truncates the file; mode 0644 applies only when the file is newly
    // created.
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    return opened(::open(path.c_str(), flags, 0644), path, error);
}

std::unique_ptr<ShellStream> ShellStream::openInput(const std::string& path, std::string& error) {
    return opened(::open(path.c_str(), O_RDONLY | O_CLOEXEC), path, error);
}

std::unique_ptr<ShellStream> ShellStream::temporary(std::string& error) {
    const char* dir = std::getenv("TMPDIR");
    // An empty TMPDIR falls back to /tmp, just as an unset one does.
    std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/cmd-pipe-XXXXXX";
    auto stream = opened(::mkostemp(tmpl.data(), O_CLOEXEC), tmpl, error);
    // mkostemp fills in the X's of tmpl in place, so unlink removes the very file it created. The
    // open descriptor keeps the file alive until it is closed.
    if (stream) ::unlink(tmpl.c_str());
    return stream;
}

// True only when the offset really became 0.
bool ShellStream::rewind() { return ::lseek(fd_.get(), 0, SEEK_SET) == 0; }

bool changeProcessDirectory(const std::string& path) { return ::chdir(path.c_str()) == 0; }

}  // namespace oralix
