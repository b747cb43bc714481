// Owned C runtime descriptors and whole writes on Windows.
#include "platform/unique_fd.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <climits>

namespace oralix {

void UniqueFd::reset(int fd) {
    close();
    fd_ = fd;
}

int UniqueFd::close() {
    if (fd_ < 0) return 0;
    const int rc = ::_close(fd_);
    fd_ = -1;
    return rc == 0 ? 0 : errno;
}

bool writeAll(int fd, std::string_view bytes) {
    // The C runtime opens the standard streams in text mode, which would put a CR before every
    // LF: the bytes go out as they are, the program's own line ends included.
    if (fd >= 0 && fd <= 2) ::_setmode(fd, _O_BINARY);
    while (!bytes.empty()) {
        const unsigned chunk = bytes.size() > INT_MAX / 2 ? INT_MAX / 2 : static_cast<unsigned>(bytes.size());
        const int n = ::_write(fd, bytes.data(), chunk);
        if (n < 0) return false;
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
