// The desktop's windows on Windows: EnumWindows gives the top-level windows in Z order, topmost
// first; the requests go out without waiting for the window's program (a posted WM_CLOSE, an
// asynchronous ShowWindow), so a program that has stopped answering never holds up the script.
#include "platform/desktop_windows.h"

#include <windows.h>

#include <vector>

#include "platform/win32/console_window.h"
#include "platform/win32/wide_text.h"

namespace oralix {

namespace {

// Titles are read up to this many UTF-16 units.
constexpr int kMaxTitleUnits = 1024;
// The origin's distance below the window's top edge.
constexpr int kOriginBelowTop = 4;

HWND handleOf(uint64_t id) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(id)); }
uint64_t idOf(HWND w) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(w)); }

std::string titleOf(HWND w) {
    wchar_t text[kMaxTitleUnits];
    int n = GetWindowTextW(w, text, kMaxTitleUnits);
    return n > 0 ? utf8FromWide(std::wstring_view(text, static_cast<size_t>(n))) : std::string();
}

BOOL CALLBACK collect(HWND w, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(w);
    return TRUE;
}

// Shows a window as asked: at once when it is this thread's own, else through its own thread,
// without waiting for it.
void show(HWND w, int how) {
    if (GetWindowThreadProcessId(w, nullptr) == GetCurrentThreadId()) ShowWindow(w, how);
    else ShowWindowAsync(w, how);
}

class Win32DesktopWindows : public DesktopWindows {
public:
    bool available() override { return true; }  // Windows always has a desktop

    // Disabled windows (the owner of a modal dialog) are left out: the window commands pass them
    // by, since a window that takes no input would not act on a request either.
    std::vector<DesktopWindow> topLevel() override {
        std::vector<HWND> handles;
        EnumWindows(collect, reinterpret_cast<LPARAM>(&handles));
        std::vector<DesktopWindow> out;
        for (HWND w : handles) {
            if (!IsWindowEnabled(w)) continue;
            DesktopWindow window;
            window.id = idOf(w);
            window.title = titleOf(w);
            window.visible = IsWindowVisible(w) != FALSE;
            window.minimised = IsIconic(w) != FALSE;
            out.push_back(std::move(window));
        }
        return out;
    }

    bool act(uint64_t id, WindowAction action) override {
        HWND w = handleOf(id);
        if (!IsWindow(w)) return false;
        switch (action) {
            case WindowAction::Close: return PostMessageW(w, WM_CLOSE, 0, 0) != FALSE;
            case WindowAction::Normal: show(w, SW_SHOWNORMAL); break;
            case WindowAction::Maximise: show(w, SW_SHOWMAXIMIZED); break;
            case WindowAction::Minimise: show(w, SW_MINIMIZE); return true;
        }
        SetForegroundWindow(w);
        return true;
    }

    std::optional<std::string> foregroundTitle() override {
        HWND w = GetForegroundWindow();
        return w ? titleOf(w) : std::string();
    }

    // The focus this thread's windows hold (GetFocus answers for the calling thread only).
    std::string ownFocusTitle() override {
        HWND w = GetFocus();
        return w ? titleOf(w) : std::string();
    }

    std::optional<ScreenPoint> foregroundOrigin() override {
        HWND w = GetForegroundWindow();
        RECT r;
        if (!w || !GetWindowRect(w, &r)) return std::nullopt;
        return ScreenPoint{r.left + GetSystemMetrics(SM_CXFRAME), r.top + kOriginBelowTop};
    }

    // The console's window when it has one; in a terminal, the terminal's.
    uint64_t ownWindow() override {
        HWND w = findConsoleWindow();
        if (!w) w = GetConsoleWindow();
        return idOf(w);
    }
};

}  // namespace

std::unique_ptr<DesktopWindows> makeDesktopWindows() { return std::make_unique<Win32DesktopWindows>(); }

}  // namespace oralix
