// The command interpreter's process and stream services on Windows: C runtime descriptors for
// redirections, a temporary file that disappears once closed, and CreateProcess for the program.
#include "platform/shell_process.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>

#include "platform/system_error_text.h"
#include "platform/win32/wide_text.h"

namespace oralix {

std::unique_ptr<ShellStream> ShellStream::openOutput(const std::string& path, bool append, std::string& error) {
    const int flags = _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT | (append ? _O_APPEND : _O_TRUNC);
    return opened(::_wopen(wideFromUtf8(path).c_str(), flags, _S_IREAD | _S_IWRITE), path, error);
}

std::unique_ptr<ShellStream> ShellStream::openInput(const std::string& path, std::string& error) {
    return opened(::_wopen(wideFromUtf8(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT), path, error);
}

std::unique_ptr<ShellStream> ShellStream::temporary(std::string& error) {
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, folder);
    if (n == 0 || n > MAX_PATH || GetTempFileNameW(folder, L"cmd", 0, name) == 0) {
        error = "arquivo temporário: " + systemErrorText(ENOENT);
        return nullptr;
    }
    // Deleted by Windows once the last handle (ours or a child's copy) is closed.
    HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DeleteFileW(name);
        error = utf8FromWide(name) + ": " + systemErrorText(GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO);
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR | _O_BINARY);
    if (fd < 0) CloseHandle(file);
    return opened(fd, utf8FromWide(name), error);
}

bool ShellStream::rewind() { return ::_lseeki64(fd_.get(), 0, SEEK_SET) == 0; }

bool changeProcessDirectory(const std::string& path) { return ::_wchdir(wideFromUtf8(path).c_str()) == 0; }

}  // namespace oralix
