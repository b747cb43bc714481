// The desktop's clipboard, shared with the user's other programs, as plain text in Windows-1252.
// On X11 the text put there is served by a thread of the program's own for as long as the
// program lives, so that it survives until another program replaces it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace oralix {

class DesktopClipboard {
public:
    virtual ~DesktopClipboard() = default;

    // Puts the text (up to its first zero byte) on the clipboard; false when the desktop did not
    // take it, and failure() says why.
    virtual bool putText(std::string_view text) = 0;
    // The clipboard's text; nothing when it holds no text, or when it could not be read and
    // failure() says why.
    virtual std::optional<std::string> text() = 0;
    // Why the last call failed (Portuguese, Windows-1252); empty when it did not.
    virtual std::string failure() const = 0;
};

// The clipboard of the X display named by $DISPLAY, connected on first use; none when $DISPLAY
// is not set.
std::unique_ptr<DesktopClipboard> makeDesktopClipboard();

}  // namespace oralix
