// Owned descriptors and whole writes on POSIX.
#include "platform/unique_fd.h"

#include <unistd.h>

#include <cerrno>

namespace oralix {

void UniqueFd::reset(int fd) {
    close();
    fd_ = fd;
}

int UniqueFd::close() {
    if (fd_ < 0) return 0;
    // Linux frees the descriptor even when close reports EINTR: never close it twice.
    int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0 || errno == EINTR ? 0 : errno;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            // Nothing taken and no error: do not spin.
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace oralix
