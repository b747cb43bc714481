// POSIX implementation of files read at offsets.
#include "platform/random_access_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace oralix {

namespace {

class PosixRandomAccessFile : public RandomAccessFile {
public:
    PosixRandomAccessFile(int fd, uint64_t size) : fd_(fd), size_(size) {}
    ~PosixRandomAccessFile() override { ::close(fd_); }
    uint64_t size() const override { return size_; }
    long readAt(uint64_t offset, char* buffer, size_t n) override {
        size_t done = 0;
        while (done < n) {
            ssize_t got = ::pread(fd_, buffer + done, n - done, static_cast<off_t>(offset + done));
            if (got < 0) {
                if (errno == EINTR) continue;
                return done > 0 ? static_cast<long>(done) : -1;
            }
            if (got == 0) break;
            done += static_cast<size_t>(got);
        }
        return static_cast<long>(done);
    }

private:
    int fd_;
    uint64_t size_;
};

}  // namespace

std::unique_ptr<RandomAccessFile> openRandomAccess(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<PosixRandomAccessFile>(fd, static_cast<uint64_t>(st.st_size));
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace oralix
