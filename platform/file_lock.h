// An exclusive lock on a lock file, held by one program at a time until it is released or the
// program ends (the operating system drops it then, so a killed holder never blocks others).
#pragma once

#include <chrono>
#include <string>

#include "platform/unique_fd.h"

namespace oralix {

class FileLock {
public:
    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock on `lockPath` (created when missing), waiting up to `wait` for another holder.
    // On failure `busy` tells whether the lock was held elsewhere (else `error` holds the system's
    // reason, in UTF-8).
    bool acquire(const std::string& lockPath, std::chrono::milliseconds wait, bool& busy, std::string& error);
    // Closing the descriptor releases the lock.
    void release() { handle_.reset(); }
    bool held() const { return handle_.valid(); }

private:
    UniqueFd handle_;
};

}  // namespace oralix
