// An exclusive lock on a lock file, held by one program at a time until it is released or the
// program ends (the operating system drops it then, so a killed holder never blocks others).
#pragma once

#include <chrono>
#include <string>

namespace oralix {

class FileLock {
public:
    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock on `lockPath` (created when missing), waiting up to `wait` for another holder.
    // On failure `busy` tells whether the lock was held elsewhere (else `error` holds the system's
    // reason, in UTF-8).
    bool acquire(const std::string& lockPath, std::chrono::milliseconds wait, bool& busy, std::string& error);
    void release();
    bool held() const { return handle_ >= 0; }

private:
    int handle_ = -1;
};

}  // namespace oralix
