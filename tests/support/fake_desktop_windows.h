// A desktop of the test's making for the window commands: a fixed window list, titles and
// origin, and a record of the requests made.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop_windows.h"

namespace oralix::testing {

class FakeDesktopWindows : public DesktopWindows {
public:
    bool available() override { return true; }
    std::string missing() const override { return lacking; }
    std::vector<DesktopWindow> topLevel() override { return windows; }
    bool act(uint64_t window, WindowAction action) override {
        requests.emplace_back(window, action);
        return acceptRequests;
    }
    std::optional<std::string> foregroundTitle() override { return foreground; }
    std::string ownFocusTitle() override { return focus; }
    std::optional<ScreenPoint> foregroundOrigin() override { return origin; }
    uint64_t ownWindow() override { return own; }

    std::vector<DesktopWindow> windows;  // topmost first
    std::vector<std::pair<uint64_t, WindowAction>> requests;
    bool acceptRequests = true;
    std::optional<std::string> foreground;
    std::string focus;
    std::optional<ScreenPoint> origin;
    uint64_t own = 0;
    std::string lacking;  // what missing() says (Windows-1252)
};

}  // namespace oralix::testing
