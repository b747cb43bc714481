// The lock file behind FileLock: flock on an open descriptor, polled until the deadline.
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace oralix {

namespace {
// How often a busy lock is tried again while the caller's wait runs.
constexpr auto kLockPoll = std::chrono::milliseconds(20);
}

bool FileLock::acquire(const std::string& lockPath, std::chrono::milliseconds wait, bool& busy, std::string& error) {
    busy = false;
    // A lock this object already holds counts as taken at once, without opening the file again.
    if (held()) return true;
    UniqueFd fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (!fd.valid()) {
        error = lockPath + ": " + std::strerror(errno);
        return false;
    }
    // The first attempt comes before any check of the deadline, so a zero wait still tries once.
    // EWOULDBLOCK (held elsewhere) and EINTR are retried every 20 ms until the deadline passes;
    // any other error is reported.
    auto deadline = std::chrono::steady_clock::now() + wait;
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            error = lockPath + ": " + std::strerror(errno);
            return false;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            busy = true;
            return false;
        }
        std::this_thread::sleep_for(kLockPoll);
    }
    // The lock stays with this descriptor, so handle_ holds it until release() or destruction. On
    // any failure the local descriptor closes at return.
    handle_ = std::move(fd);
    return true;
}

}  // namespace oralix
