// The desktop's top-level windows as the window commands see them: the list in stacking order,
// the foreground window's title and origin, the console's own window, and the requests to close,
// restore, maximise or minimise a window. The X11 implementation speaks EWMH to the window manager.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/input_synth.h"

namespace oralix {

struct DesktopWindow {
    uint64_t id = 0;
    std::string title;  // UTF-8; empty when the window has none
    bool visible = false;
    bool minimised = false;
};

enum class WindowAction { Close, Normal, Maximise, Minimise };

class DesktopWindows {
public:
    virtual ~DesktopWindows() = default;

    // True when a display can be reached. Without one every call below answers "no window", and
    // `missing` says why (Portuguese, Windows-1252); it also names a window manager that does not
    // publish the window list.
    virtual bool available() = 0;
    virtual std::string missing() const { return {}; }

    // The managed top-level windows, topmost first.
    virtual std::vector<DesktopWindow> topLevel() = 0;
    // Asks the window manager to act on a window; false when the request could not be sent.
    virtual bool act(uint64_t window, WindowAction action) = 0;

    // The foreground window's title (UTF-8): empty when there is no foreground window or it has
    // no title; nothing without a display.
    virtual std::optional<std::string> foregroundTitle() = 0;
    // The title of the window with the keyboard focus when that window is one of this program's
    // own; empty otherwise.
    virtual std::string ownFocusTitle() = 0;
    // The point clicks are measured from: the foreground window's left edge plus its frame
    // width, and its top edge plus 4 pixels; nothing when there is no foreground window.
    virtual std::optional<ScreenPoint> foregroundOrigin() = 0;
    // The console's own window (the program's window, or the terminal's), 0 when it has none.
    virtual uint64_t ownWindow() = 0;
};

// The desktop's windows (on Linux those of the X server named by DISPLAY), opened on first use.
std::unique_ptr<DesktopWindows> makeDesktopWindows();

}  // namespace oralix
