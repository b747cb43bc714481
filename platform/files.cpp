// POSIX implementation of Files.
#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace oralix {

namespace {
std::string reason(const std::string& path) { return path + ": " + std::strerror(errno); }

// The temporary file of an atomic write: the target's name, ".tmp" and the writer's process number.
constexpr std::string_view kTemporaryMark = ".tmp";
std::string temporaryOf(const std::string& path) { return path + std::string(kTemporaryMark) + std::to_string(::getpid()); }

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

class PosixAppendFile : public AppendFile {
public:
    explicit PosixAppendFile(int fd) : fd_(fd) {}
    ~PosixAppendFile() override { ::close(fd_); }
    bool write(std::string_view bytes) override { return writeAll(fd_, bytes); }

private:
    int fd_;
};

class PosixReadFile : public ReadFile {
public:
    explicit PosixReadFile(int fd) : fd_(fd) {}
    ~PosixReadFile() override { ::close(fd_); }
    long read(char* buffer, size_t n) override {
        for (;;) {
            ssize_t got = ::read(fd_, buffer, n);
            if (got < 0 && errno == EINTR) continue;
            return static_cast<long>(got);
        }
    }
    bool skip(uint64_t n) override { return ::lseek(fd_, static_cast<off_t>(n), SEEK_CUR) != static_cast<off_t>(-1); }

private:
    int fd_;
};

class PosixFiles : public Files {
public:
    bool readFile(const std::string& path, std::string& out, std::string& error) override {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            error = reason(path);
            return false;
        }
        struct stat st{};
        if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(fd);
            errno = EISDIR;
            error = reason(path);
            return false;
        }
        out.clear();
        char buf[65536];
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0) {
                if (errno == EINTR) continue;
                error = reason(path);
                ::close(fd);
                return false;
            }
            if (n == 0) break;
            out.append(buf, static_cast<size_t>(n));
        }
        ::close(fd);
        return true;
    }

    bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string& error) override {
        // Failures name the file being written: the temporary one is this function's own affair.
        std::string temp = temporaryOf(path);
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            error = reason(path);
            return false;
        }
        bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
        if (!ok) error = reason(path);
        if (::close(fd) != 0 && ok) {
            ok = false;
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
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) {
            error = reason(path);
            return nullptr;
        }
        return std::make_unique<PosixAppendFile>(fd);
    }

    std::unique_ptr<ReadFile> openForReading(const std::string& path) override {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return nullptr;
        return std::make_unique<PosixReadFile>(fd);
    }

    bool fileExists(const std::string& path) override {
        struct stat st{};
        return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }
};
}  // namespace

std::unique_ptr<Files> makeSystemFiles() { return std::make_unique<PosixFiles>(); }

int removeAtomicWriteLeftovers(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);  // with its slash
    std::string prefix = path.substr(folder.size()) + std::string(kTemporaryMark);
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
        std::string_view number = name.substr(prefix.size());
        if (number.find_first_not_of("0123456789") != std::string_view::npos) continue;
        std::string leftover = folder + std::string(name);
        struct stat st{};
        if (::lstat(leftover.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(leftover.c_str()) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

std::optional<std::string> environmentValue(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr) return std::nullopt;
    return std::string(v);
}

}  // namespace oralix
