// The title of the desktop's foreground window, read from the X server through the window
// manager's _NET_ACTIVE_WINDOW.
#pragma once

#include <optional>
#include <string>

namespace oralix {

class ForegroundWindow {
public:
    ForegroundWindow() = default;
    ~ForegroundWindow();
    ForegroundWindow(const ForegroundWindow&) = delete;
    ForegroundWindow& operator=(const ForegroundWindow&) = delete;

    // True when a display can be reached (it is opened on first use).
    bool available();
    // The foreground window's title (UTF-8); empty when there is no foreground window or it has
    // no title; nothing when there is no display.
    std::optional<std::string> title();

private:
    void* display_ = nullptr;  // the X connection
    bool tried_ = false;
};

}  // namespace oralix
