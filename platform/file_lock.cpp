// The lock file behind FileLock: flock on an open descriptor, polled until the deadline.
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace oralix {

namespace {
constexpr auto kLockPoll = std::chrono::milliseconds(20);
}

bool FileLock::acquire(const std::string& lockPath, std::chrono::milliseconds wait, bool& busy, std::string& error) {
    busy = false;
    if (handle_ >= 0) return true;
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = lockPath + ": " + std::strerror(errno);
        return false;
    }
    auto deadline = std::chrono::steady_clock::now() + wait;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            error = lockPath + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            busy = true;
            ::close(fd);
            return false;
        }
        std::this_thread::sleep_for(kLockPoll);
    }
    handle_ = fd;
    return true;
}

void FileLock::release() {
    if (handle_ >= 0) ::close(handle_);  // closing releases the lock
    handle_ = -1;
}

}  // namespace oralix
