// Files on Windows: whole-file reading and atomic writing through the C runtime's wide-character
// calls, and the replacing rename of the system itself.
#include "platform/files.h"

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/file_system.h"
#include "platform/system_error_text.h"
#include "platform/unique_fd.h"
#include "platform/win32/wide_text.h"

namespace oralix {

namespace {

// Error text as "path: reason", the form every message of this file takes.
std::string reason(const std::string& path, int error) { return path + ": " + systemErrorText(error); }

// The temporary file of an atomic write: the target's name, ".tmp" and the writer's process number.
constexpr std::string_view kTemporaryMark = ".tmp";
// "data.json" written by process 412 uses "data.json.tmp412"; removeAtomicWriteLeftovers
// recognises this shape.
std::string temporaryOf(const std::string& path) { return path + std::string(kTemporaryMark) + std::to_string(::_getpid()); }

// An empty path fails as ENOENT through errno, the way callers read every other open failure.
int openFd(const std::string& path, int flags) {
    if (path.empty()) {
        errno = ENOENT;
        return -1;
    }
    return ::_wopen(wideFromUtf8(path).c_str(), flags | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

class WindowsAppendFile : public AppendFile {
public:
    explicit WindowsAppendFile(UniqueFd fd) : fd_(std::move(fd)) {}
    bool write(std::string_view bytes) override { return writeAll(fd_.get(), bytes); }

private:
    UniqueFd fd_;
};

class WindowsReadFile : public ReadFile {
public:
    explicit WindowsReadFile(UniqueFd fd) : fd_(std::move(fd)) {}
    long read(char* buffer, size_t n) override {
        // Capped at 1 GiB per call since _read takes an unsigned count and returns an int.
        return ::_read(fd_.get(), buffer, n > 0x40000000 ? 0x40000000u : static_cast<unsigned>(n));
    }
    bool skip(uint64_t n) override {
        // Moves forward from the current position; counts beyond int64_t's range are refused since
        // the seek takes a signed offset.
        return n <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) && ::_lseeki64(fd_.get(), static_cast<int64_t>(n), SEEK_CUR) >= 0;
    }

private:
    UniqueFd fd_;
};

class WindowsFiles : public Files {
public:
    bool readFile(const std::string& path, std::string& out, std::string& error) override {
        // No size limit: the largest size_t.
        if (int e = readFileAtMost(path, std::numeric_limits<size_t>::max(), out); e != 0) {
            error = reason(path, e);
            return false;
        }
        return true;
    }

    bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string& error) override {
        if (isDirectory(path)) {
            error = reason(path, EISDIR);
            return false;
        }
        const std::string temp = temporaryOf(path);
        // The temporary is created or emptied, so one left by an earlier run with the same process
        // number is overwritten.
        UniqueFd fd(openFd(temp, _O_WRONLY | _O_CREAT | _O_TRUNC));
        if (!fd.valid()) {
            error = reason(path, errno);
            return false;
        }
        // _commit flushes the bytes to disk before the rename, so the renamed file's contents are
        // already stored.
        bool ok = writeAll(fd.get(), bytes) && ::_commit(fd.get()) == 0;
        int e = ok ? 0 : errno;
        // A failed close counts only when everything before succeeded, so the first error is the
        // one reported.
        if (int closed = fd.close(); ok && closed != 0) {
            ok = false;
            e = closed;
        }
        // Replaces the target in one step; write-through makes the move itself reach disk before
        // returning. Access denied maps to EACCES, other failures to EIO.
        if (ok && !MoveFileExW(wideFromUtf8(temp).c_str(), wideFromUtf8(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            ok = false;
            e = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
        }
        if (!ok) {
            // Any failure removes the temporary, and an error number left at zero becomes EIO.
            removeFile(temp);
            error = reason(path, e != 0 ? e : EIO);
        }
        return ok;
    }

    std::unique_ptr<AppendFile> createForAppend(const std::string& path, std::string& error) override {
        // Created or emptied, then each write lands at the end.
        UniqueFd fd(openFd(path, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_APPEND));
        if (!fd.valid()) {
            error = reason(path, errno);
            return nullptr;
        }
        return std::make_unique<WindowsAppendFile>(std::move(fd));
    }

    std::unique_ptr<ReadFile> openForReading(const std::string& path) override {
        // Folders and open failures both give null, with no reason.
        if (isDirectory(path)) return nullptr;
        UniqueFd fd(openFd(path, _O_RDONLY));
        if (!fd.valid()) return nullptr;
        return std::make_unique<WindowsReadFile>(std::move(fd));
    }

    bool fileExists(const std::string& path) override { return isRegularFile(path); }
};

}  // namespace

int readFileAtMost(const std::string& path, size_t maxBytes, std::string& out) {
    out.clear();
    if (isDirectory(path)) return EISDIR;
    UniqueFd fd(openFd(path, _O_RDONLY));
    if (!fd.valid()) return errno;
    struct _stat64 st {};
    if (::_fstat64(fd.get(), &st) != 0) return errno;
    // A regular file too large is refused from its size before any reading; the loop's own check
    // still covers files that grow meanwhile and those with no size.
    if ((st.st_mode & _S_IFMT) == _S_IFREG && static_cast<uint64_t>(st.st_size) > maxBytes) return EFBIG;
    char buf[65536];
    for (;;) {
        const int n = ::_read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            const int error = errno;
            out.clear();
            return error;
        }
        if (n == 0) return 0;
        if (out.size() + static_cast<size_t>(n) > maxBytes) {
            // Swapping with an empty string releases the memory, not just the contents.
            std::string().swap(out);
            return EFBIG;
        }
        out.append(buf, static_cast<size_t>(n));
    }
}

std::unique_ptr<Files> makeSystemFiles() { return std::make_unique<WindowsFiles>(); }

int removeAtomicWriteLeftovers(const std::string& path) {
    const std::string::size_type slash = path.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);  // with its separator
    // "C:\d\data.json" gives folder "C:\d\" and prefix "data.json.tmp"; a bare name is looked for
    // in ".".
    const std::string prefix = path.substr(folder.size()) + std::string(kTemporaryMark);
    std::vector<std::string> names;
    // An unreadable folder reports nothing removed rather than an error.
    if (!listDirectoryNames(folder.empty() ? "." : folder, names)) return 0;
    int removed = 0;
    for (const auto& name : names) {
        // Kept only when the prefix is followed by one or more digits and nothing else:
        // "data.json.tmp412" matches, "data.json.tmp" and "data.json.tmpx" do not.
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (name.find_first_not_of("0123456789", prefix.size()) != std::string::npos) continue;
        const std::string leftover = folder + name;
        // Only regular files removed without error are counted.
        if (isRegularFile(leftover) && removeFile(leftover) == 0) ++removed;
    }
    return removed;
}

}  // namespace oralix
