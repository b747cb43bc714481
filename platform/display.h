// What a visible front end (window or terminal) draws: runs of characters in two colours on the
// 80 x 25 grid, the caret while a key read waits, the title and the window's visibility.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace oralix {

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

class Display {
public:
    virtual ~Display() = default;
    // Cells [column, column + chars.size()) of row (0-based) show chars (Windows-1252).
    virtual void drawRun(int row, int column, std::string_view chars, Rgb foreground, Rgb background) = 0;
    // Makes what was drawn visible.
    virtual void present() = 0;
    // The caret under a cell (0-based) while a key read waits; hidden otherwise.
    virtual void setCaret(bool visible, int column, int row) = 0;
    virtual void setTitle(std::string_view title) = 0;
    virtual void setMinimised(bool minimised) = 0;
    virtual void beep() {}
    // A picture laid over the text at pixel position (x, y), rows from the top; a display that
    // cannot show pictures ignores it.
    virtual void showPicture(const std::vector<Rgb>& pixels, int width, int height, int x, int y) {
        (void)pixels, (void)width, (void)height, (void)x, (void)y;
    }
    virtual void removePicture() {}
    // True when the display shows pictures (the window); false when it ignores them.
    virtual bool showsPictures() const { return false; }
    // The enlarged echo for low-vision users: a strip over the text from the top of `row`
    // (0-based) in a font `magnification` times the cell size, showing `before` and `after` in
    // the text colour and `marked` (one character or none) between them in the cursor colour,
    // all on the background colour. It stays over the text until hidden; a display without
    // fonts of its own (the terminal, whose own zoom serves instead) ignores it.
    struct EnlargedEcho {
        std::string before, marked, after;
        Rgb text, background, cursor;
        int magnification = 1;
        int row = 0;
    };
    virtual void showEnlargedEcho(const EnlargedEcho& echo) { (void)echo; }
    // Removes the strip so the text under it shows again.
    virtual void hideEnlargedEcho() {}
    // True when the display draws on the terminal of standard input and output.
    virtual bool usesTerminal() const { return false; }
    // Hands the terminal, as it was before the program took it, to a program started in view,
    // and takes it back (and redraws) when that program has ended.
    virtual void releaseTerminal() {}
    virtual void retakeTerminal() {}
    // The desktop's clipboard, as plain text (Windows-1252); false / nothing when the display
    // has no clipboard.
    virtual bool putClipboardText(std::string_view text) { return (void)text, false; }
    virtual std::optional<std::string> clipboardText() { return std::nullopt; }
};

}  // namespace oralix
