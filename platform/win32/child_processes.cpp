// The table of started children's process handles.
#include "platform/win32/child_processes.h"

#include <windows.h>

#include <climits>
#include <map>
#include <mutex>

namespace oralix {

namespace {

std::mutex& tableLock() {
    static std::mutex lock;
    return lock;
}

std::map<int, HANDLE>& table() {
    static std::map<int, HANDLE> children;
    return children;
}

HANDLE handleOf(int pid) {
    std::lock_guard<std::mutex> hold(tableLock());
    auto it = table().find(pid);
    return it == table().end() ? nullptr : it->second;
}

}  // namespace

void rememberChild(int pid, void* processHandle) {
    std::lock_guard<std::mutex> hold(tableLock());
    auto [it, added] = table().emplace(pid, static_cast<HANDLE>(processHandle));
    if (!added) {
        // An id Windows gave again after a child we never waited for: the new one counts.
        CloseHandle(it->second);
        it->second = static_cast<HANDLE>(processHandle);
    }
}

bool isRememberedChild(int pid) { return handleOf(pid) != nullptr; }

std::optional<int> childExitCode(int pid, ChildWait wait) {
    HANDLE process = handleOf(pid);
    if (!process) return std::nullopt;
    // Waited for outside the lock: other children stay reachable meanwhile.
    if (WaitForSingleObject(process, wait == ChildWait::UntilEnd ? INFINITE : 0) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    if (!GetExitCodeProcess(process, &code)) code = 255;
    std::lock_guard<std::mutex> hold(tableLock());
    auto it = table().find(pid);
    if (it == table().end() || it->second != process) return std::nullopt;  // taken meanwhile
    CloseHandle(process);
    table().erase(it);
    return code > static_cast<DWORD>(INT_MAX) ? 255 : static_cast<int>(code);
}

}  // namespace oralix
