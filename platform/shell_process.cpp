// POSIX implementation of the command interpreter's process and file services.
#include "platform/shell_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/text.h"

namespace oralix {

namespace {
std::string reason(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

ShellStream::~ShellStream() { ::close(fd_); }

std::unique_ptr<ShellStream> ShellStream::openOutput(const std::string& path, bool append, std::string& error) {
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        error = reason(path);
        return nullptr;
    }
    return std::unique_ptr<ShellStream>(new ShellStream(fd));
}

std::unique_ptr<ShellStream> ShellStream::openInput(const std::string& path, std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = reason(path);
        return nullptr;
    }
    return std::unique_ptr<ShellStream>(new ShellStream(fd));
}

std::unique_ptr<ShellStream> ShellStream::temporary(std::string& error) {
    const char* dir = std::getenv("TMPDIR");
    std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/cmd-pipe-XXXXXX";
    int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) {
        error = reason(tmpl);
        return nullptr;
    }
    ::unlink(tmpl.c_str());
    return std::unique_ptr<ShellStream>(new ShellStream(fd));
}

bool ShellStream::rewind() { return ::lseek(fd_, 0, SEEK_SET) == 0; }

bool writeToHandle(int handle, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(handle, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

int runShellProgram(const std::string& path, const std::vector<std::string>& argv, const ShellHandles& handles,
                    std::string& error) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid < 0) {
        error = reason(path);
        return -1;
    }
    if (pid == 0) {
        // Copies above the standard numbers first, so that swapped streams survive.
        int in = ::fcntl(handles.in, F_DUPFD, 10), out = ::fcntl(handles.out, F_DUPFD, 10),
            err = ::fcntl(handles.err, F_DUPFD, 10);
        if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) _exit(127);
        ::close(in);
        ::close(out);
        ::close(err);
        ::execv(path.c_str(), args.data());
        _exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            error = reason(path);
            return -1;
        }
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

bool isRegularFile(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isExecutableFile(const std::string& path) { return isRegularFile(path) && ::access(path.c_str(), X_OK) == 0; }

bool isFolder(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string findIgnoringCase(const std::string& folder, const std::string& name) {
    std::string exact = folder + "/" + name;
    struct stat st{};
    if (::stat(exact.c_str(), &st) == 0) return exact;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return {};
    std::string wanted = upperCase(name), found;
    while (dirent* e = ::readdir(d)) {
        if (upperCase(e->d_name) == wanted) {
            found = folder + "/" + e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

std::string currentExecutableFolder() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string path(buf, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

std::vector<std::string> pathFolders() {
    std::vector<std::string> out;
    const char* p = std::getenv("PATH");
    std::string_view rest = p ? p : "/usr/local/bin:/usr/bin:/bin";
    for (;;) {
        size_t colon = rest.find(':');
        std::string_view item = rest.substr(0, colon);
        if (!item.empty()) out.emplace_back(item);  // an empty entry would mean the working directory
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return out;
}

void putFirstOnPath(const std::string& folder) {
    if (folder.empty()) return;
    const char* p = std::getenv("PATH");
    std::string value = folder;
    if (p && *p) value += std::string(":") + p;
    ::setenv("PATH", value.c_str(), 1);
}

bool changeProcessDirectory(const std::string& path) { return ::chdir(path.c_str()) == 0; }

}  // namespace oralix
