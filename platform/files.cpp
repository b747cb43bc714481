// POSIX implementation of Files.
#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_system.h"
#include "platform/unique_fd.h"

namespace oralix {

namespace {
// Reads errno at the moment of the call, so it must run before anything else can change errno.
std::string reason(const std::string& path) { return path + ": " + std::strerror(errno); }

// The temporary file of an atomic write: the target's name, ".tmp" and the writer's process number.
constexpr std::string_view kTemporaryMark = ".tmp";
// For "settings.ini" written by process 4321, this gives "settings.ini.tmp4321". The file sits in
// the same folder, so the final rename stays on one file system.
std::string temporaryOf(const std::string& path) { return path + std::string(kTemporaryMark) + std::to_string(::getpid()); }

// Owns its descriptor; destroying the object closes the file.
class PosixAppendFile : public AppendFile {
public:
    explicit PosixAppendFile(UniqueFd fd) : fd_(std::move(fd)) {}
    bool write(std::string_view bytes) override { return writeAll(fd_.get(), bytes); }

private:
    UniqueFd fd_;
};

class PosixReadFile : public ReadFile {
public:
    explicit PosixReadFile(UniqueFd fd) : fd_(std::move(fd)) {}
    // Retries after a signal. Returns 0 at the end of the file and -1 on error.
    long read(char* buffer, size_t n) override {
        for (;;) {
            ssize_t got = ::read(fd_.get(), buffer, n);
            if (got < 0 && errno == EINTR) continue;
            return static_cast<long>(got);
        }
    }
    // Seeking past the end succeeds on POSIX, so a true result does not promise that the bytes
    // exist.
    bool skip(uint64_t n) override {
        return ::lseek(fd_.get(), static_cast<off_t>(n), SEEK_CUR) != static_cast<off_t>(-1);
    }

private:
    UniqueFd fd_;
};

class PosixFiles : public Files {
public:
    bool readFile(const std::string& path, std::string& out, std::string& error) override {
        // The returned error is copied into errno so that reason() can word it.
        if (int e = readFileAtMost(path, std::numeric_limits<size_t>::max(), out); e != 0) {
            errno = e;
            error = reason(path);
            return false;
        }
        return true;
    }

    // Writes the temporary file, forces it to disk, closes it, then renames it over the target.
    // The target is therefore either the old file or the complete new one. On any failure the
    // temporary file is removed and the target is left as it was.
    bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string& error) override {
        // Failures name the file being written: the temporary one is this function's own affair.
        std::string temp = temporaryOf(path);
        UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (!fd.valid()) {
            error = reason(path);
            return false;
        }
        bool ok = writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
        if (!ok) error = reason(path);
        // A close error is recorded only when no earlier error was, so the first failure's message
        // is kept.
        if (int closeError = fd.close(); closeError != 0 && ok) {
            ok = false;
            errno = closeError;
            error = reason(path);
        }
        if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
            ok = false;
            error = reason(path);
        }
        if (!ok) ::unlink(temp.c_str());
        return ok;
    }

    std::unique_ptr<AppendFile> createForAppend(const std::string& path, std::string& error) override {
        // O_TRUNC empties an existing file, so every write starts a new file.
        UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644));
        if (!fd.valid()) {
            error = reason(path);
            return nullptr;
        }
        return std::make_unique<PosixAppendFile>(std::move(fd));
    }

    std::unique_ptr<ReadFile> openForReading(const std::string& path) override {
        UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (!fd.valid()) return nullptr;
        return std::make_unique<PosixReadFile>(std::move(fd));
    }

    bool fileExists(const std::string& path) override {
        return isRegularFile(path);
    }
};
}  // namespace

int readFileAtMost(const std::string& path, size_t maxBytes, std::string& out) {
    out.clear();
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return errno;
    struct stat st{};
    if (fstat(fd.get(), &st) != 0) return errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    // The size is checked before reading any bytes: with maxBytes 100, a 150-byte regular file
    // gives EFBIG without a read.
    if (S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > maxBytes) return EFBIG;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int error = errno;
            out.clear();
            return error;
        }
        if (n == 0) return 0;
        // The limit is checked again while reading, for files that grow or report no size, such as
        // pipes. The swap also frees the memory already read.
        if (out.size() + static_cast<size_t>(n) > maxBytes) {
            std::string().swap(out);
            return EFBIG;
        }
        out.append(buf, static_cast<size_t>(n));
    }
}

std::unique_ptr<Files> makeSystemFiles() { return std::make_unique<PosixFiles>(); }

// Removes "name.tmp" followed only by digits from the target's folder. For "a/settings.ini",
// "a/settings.ini.tmp4321" goes, while "settings.ini.tmp" and "settings.ini.tmpx" stay. A folder
// that cannot be listed counts as 0 removed.
int removeAtomicWriteLeftovers(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);  // with its slash
    std::string prefix = path.substr(folder.size()) + std::string(kTemporaryMark);
    std::vector<std::string> names;
    if (!listDirectoryNames(folder.empty() ? "." : folder, names)) return 0;
    int removed = 0;
    for (const auto& name : names) {
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (name.find_first_not_of("0123456789", prefix.size()) != std::string::npos) continue;
        std::string leftover = folder + name;
        if (isRegularFile(leftover) && removeFile(leftover) == 0) ++removed;
    }
    return removed;
}

std::optional<std::string> environmentValue(const char* name) {
    const char* v = std::getenv(name);
    // An unset variable gives nullopt; one set to nothing gives an empty string.
    if (v == nullptr) return std::nullopt;
    return std::string(v);
}

}  // namespace oralix
