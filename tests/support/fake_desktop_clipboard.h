// A desktop clipboard of the test's making: the text other programs see, whether a text put is
// taken, and the failure a read reports (an owner that never answers).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop_clipboard.h"

namespace oralix::testing {

class FakeDesktopClipboard : public DesktopClipboard {
public:
    bool putText(std::string_view text) override {
        failure_ = acceptPuts ? std::string() : std::string(kRefused);
        if (acceptPuts) held = std::string(text);
        return acceptPuts;
    }
    std::optional<std::string> text() override {
        failure_ = readFailure;
        return readFailure.empty() ? held : std::nullopt;
    }
    std::string failure() const override { return failure_; }

    static constexpr std::string_view kRefused = "recusou o texto";
    std::optional<std::string> held;  // Windows-1252; nothing: no text on the clipboard
    bool acceptPuts = true;
    std::string readFailure;  // when set, reads fail with it

private:
    std::string failure_;
};

}  // namespace oralix::testing
