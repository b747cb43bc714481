// The 80 x 25 screen: a character plane and an attribute plane, the cursor (whose column may
// stand at 80 after the last column was written, so the next character wraps), the current
// attribute and the colour map. Writing handles the control bytes like a character terminal.
// Front ends learn what to draw through a ScreenView: runs of equal attributes on one row,
// and "everything changed" after scrolling and clearing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/display.h"

namespace oralix {

class ScreenView {
public:
    virtual ~ScreenView() = default;
    // Cells [column, column + chars.size()) of row (0-based) now show chars in attribute attr.
    virtual void drawRun(int row, int column, std::string_view chars, uint8_t attr) = 0;
    // The whole screen must be drawn again (after a scroll or a clear).
    virtual void redrawAll() = 0;
    // The bell (byte 7) was written.
    virtual void beep() {}
};

class Screen {
public:
    static constexpr int kColumns = 80, kRows = 25;
    static constexpr uint8_t kDefaultAttribute = 0x0F;  // white on black

    Screen();

    void setView(ScreenView* view) { view_ = view; }

    // Writes bytes at the cursor: 7 beeps, 8 blanks the cell to the left, 10 starts a new line,
    // 13 returns to column 0, 32-255 are stored; every other byte is ignored.
    void write(std::string_view bytes);
    // 1-based; clamped to 1-80 and 1-25.
    void moveCursor(int column, int row);
    int cursorColumn() const { return column_ + 1; }  // 1-81
    int cursorRow() const { return row_ + 1; }        // 1-25
    // The row a braille display shows (0-based): the row last drawn by writing, or the row the
    // cursor was moved to since; scrolling carries it up with its text. After a line is
    // written and ended, it is still that line, not the empty row under it.
    int brailleRow() const { return brailleRow_; }
    // Puts the cursor back where cursorColumn and cursorRow reported it, column 81 included.
    void restoreCursor(int column, int row) {
        moveCursor(column, row);
        if (column == kColumns + 1) column_ = kColumns;
    }
    void clear();
    void clearToLineEnd();

    uint8_t attribute() const { return attr_; }
    void setAttribute(uint8_t attr) { attr_ = attr; }
    void setForeground(int index);
    void setBackground(int index);
    void setColoursChangeable(bool on) { coloursChangeable_ = on; }
    void setColourMap(const std::array<uint8_t, 16>& map) { colourMap_ = map; }
    // The colour shown for a colour index 0-15, through the colour map (entries above 15 are black).
    Rgb colour(int index) const;

    // 1-based cell access; positions outside the screen read as a space / attribute 0.
    uint8_t charAt(int column, int row) const;
    uint8_t attrAt(int column, int row) const;
    // Row r (0-based) as Windows-1252 text.
    std::string_view rowText(int row) const {
        return {reinterpret_cast<const char*>(chars_.data()) + row * kColumns, kColumns};
    }
    // Hands the view the runs of equal attributes in columns [from, to) of row (0-based).
    void drawRow(int row, int from, int to) const;

private:
    void newLine();
    void flushSpan();
    size_t index(int column, int row) const { return static_cast<size_t>(row * kColumns + column); }

    std::array<uint8_t, kColumns * kRows> chars_;
    std::array<uint8_t, kColumns * kRows> attrs_;
    int column_ = 0, row_ = 0;
    int brailleRow_ = 0;
    uint8_t attr_ = kDefaultAttribute;
    bool coloursChangeable_ = true;
    std::array<uint8_t, 16> colourMap_;
    ScreenView* view_ = nullptr;
    int spanLow_ = 0, spanHigh_ = 0;  // dirty columns of the cursor row
};

// The fixed 16-colour palette.
Rgb paletteColour(int entry);

}  // namespace oralix
