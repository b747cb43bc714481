// The lock file behind FileLock on Windows: LockFileEx on the file's first byte, polled until the
// deadline; the lock goes with the descriptor.
#include "platform/file_lock.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <thread>

#include "platform/system_error_text.h"
#include "platform/win32/wide_text.h"

namespace oralix {

namespace {
constexpr auto kLockPoll = std::chrono::milliseconds(20);
}

bool FileLock::acquire(const std::string& lockPath, std::chrono::milliseconds wait, bool& busy, std::string& error) {
    busy = false;
    // A lock already held by this object counts as acquired, without touching the file again.
    if (held()) return true;
    // _O_NOINHERIT keeps child processes from holding the descriptor, and with it the lock, after
    // this one lets go; an empty path is never opened and reports ENOENT.
    UniqueFd fd(lockPath.empty() ? -1
                                 : ::_wopen(wideFromUtf8(lockPath).c_str(), _O_RDWR | _O_CREAT | _O_BINARY | _O_NOINHERIT,
                                            _S_IREAD | _S_IWRITE));
    if (!fd.valid()) {
        error = lockPath + ": " + systemErrorText(lockPath.empty() ? ENOENT : errno);
        return false;
    }
    HANDLE file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd.get()));
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        OVERLAPPED start{};
        // Exclusive lock on the single byte at offset zero (the zeroed OVERLAPPED); failing
        // immediately instead of blocking lets the loop keep to the deadline.
        if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &start)) break;
        if (GetLastError() != ERROR_LOCK_VIOLATION) {
            error = lockPath + ": " + systemErrorText(EIO);
            return false;
        }
        // The deadline is checked only after a refused try, so a wait of zero still makes one try
        // and then ends here with busy set, not an error; a real wait can overrun by up to one
        // pause.
        if (std::chrono::steady_clock::now() > deadline) {
            busy = true;
            return false;
        }
        std::this_thread::sleep_for(kLockPoll);
    }
    // The lock lasts as long as handle_ keeps the descriptor open.
    handle_ = std::move(fd);
    return true;
}

}  // namespace oralix
