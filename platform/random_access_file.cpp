// POSIX implementation of files read at offsets.
#include "platform/random_access_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/unique_fd.h"

namespace oralix {

namespace {

// The size is taken once, when the file is opened, and is not refreshed if the file changes later.
class PosixRandomAccessFile : public RandomAccessFile {
public:
    PosixRandomAccessFile(UniqueFd fd, uint64_t size) : fd_(std::move(fd)), size_(size) {}
    uint64_t size() const override { return size_; }
    // Loops because pread may return fewer bytes than asked; a zero return is end of file, so the
    // count comes back short. Example: 10 bytes at offset 95 of a 100-byte file gives 5.
    long readAt(uint64_t offset, char* buffer, size_t n) override {
        size_t done = 0;
        while (done < n) {
            ssize_t got = ::pread(fd_.get(), buffer + done, n - done, static_cast<off_t>(offset + done));
            if (got < 0) {
                if (errno == EINTR) continue;
                // An error after some bytes were read reports those bytes; only an error before
                // the first byte gives -1.
                return done > 0 ? static_cast<long>(done) : -1;
            }
            if (got == 0) break;
            done += static_cast<size_t>(got);
        }
        return static_cast<long>(done);
    }

private:
    UniqueFd fd_;
    uint64_t size_;
};

}  // namespace

std::unique_ptr<RandomAccessFile> openRandomAccess(const std::string& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return nullptr;
    struct stat st {};
    // Anything but a regular file (a directory, pipe or device) is refused, so the size always
    // comes from a regular file's st_size.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    return std::make_unique<PosixRandomAccessFile>(std::move(fd), static_cast<uint64_t>(st.st_size));
}

}  // namespace oralix
