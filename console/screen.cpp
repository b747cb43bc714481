// Writing, scrolling and clearing the screen planes.
#include "console/screen.h"

#include <algorithm>

namespace oralix {

namespace {
constexpr Rgb kPalette[16] = {
    {0, 0, 0},       {0, 0, 255},     {0, 255, 0},     {0, 255, 255},   {255, 0, 0},     {142, 0, 142},
    {68, 34, 34},    {192, 192, 192}, {40, 40, 40},    {128, 128, 255}, {128, 255, 128}, {128, 255, 255},
    {255, 128, 128}, {255, 128, 255}, {255, 255, 0},   {255, 255, 255},
};
}  // namespace

Rgb paletteColour(int entry) { return (entry >= 0 && entry < 16) ? kPalette[entry] : Rgb{0, 0, 0}; }

Screen::Screen() {
    chars_.fill(' ');
    attrs_.fill(attr_);
    // The colour map starts as the identity, so index i shows palette entry i until setColourMap
    // replaces it.
    for (int i = 0; i < 16; ++i) colourMap_[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
}

// The mask keeps any int inside the map: index 17 shows as index 1.
Rgb Screen::colour(int index) const { return paletteColour(colourMap_[static_cast<size_t>(index & 15)]); }

void Screen::drawRow(int row, int from, int to) const {
    if (!view_) return;
    int c = from;
    while (c < to) {
        int end = c + 1;
        uint8_t a = attrs_[index(c, row)];
        while (end < to && attrs_[index(end, row)] == a) ++end;
        view_->drawRun(row, c, rowText(row).substr(static_cast<size_t>(c), static_cast<size_t>(end - c)), a);
        c = end;
    }
}

void Screen::flushSpan() {
    // Only a span that drew something moves the braille row. An empty span, as after a cursor move
    // with nothing written, leaves it where it was.
    if (spanLow_ < spanHigh_) brailleRow_ = row_;
    drawRow(row_, spanLow_, spanHigh_);
    spanLow_ = spanHigh_ = column_;
}

void Screen::newLine() {
    flushSpan();
    // Past the last row the screen scrolls up one row. The cursor stays on the bottom row, the
    // braille row follows its text up, and the new bottom row is blanked in the current attribute.
    if (++row_ == kRows) {
        row_ = kRows - 1;
        // A braille row already at 0 stays there, though its text has scrolled off.
        if (brailleRow_ > 0) --brailleRow_;
        std::copy(chars_.begin() + kColumns, chars_.end(), chars_.begin());
        std::copy(attrs_.begin() + kColumns, attrs_.end(), attrs_.begin());
        std::fill(chars_.end() - kColumns, chars_.end(), ' ');
        std::fill(attrs_.end() - kColumns, attrs_.end(), attr_);
        if (view_) view_->redrawAll();
    }
}

void Screen::write(std::string_view bytes) {
    spanLow_ = spanHigh_ = column_;
    for (char ch : bytes) {
        auto b = static_cast<uint8_t>(ch);
        switch (b) {
        case 7:
            if (view_) view_->beep();
            break;
        case 8:
            // At column 0 a backspace does nothing; it never goes back to the row above.
            if (column_ >= 1) {
                --column_;
                chars_[index(column_, row_)] = ' ';
                attrs_[index(column_, row_)] = attr_;
                if (column_ < spanLow_) spanLow_ = column_;
                if (spanHigh_ < column_ + 1) spanHigh_ = column_ + 1;
            }
            break;
        case 10:
            newLine();
            column_ = 0;
            spanLow_ = spanHigh_ = 0;
            break;
        case 13:
            flushSpan();
            column_ = 0;
            spanLow_ = spanHigh_ = 0;
            break;
        default:
            if (b < 32) break;  // other control bytes leave no trace; tabs are not expanded
            // Wrapping waits for the next printable byte. Writing the 80th column leaves column_
            // at 80, so a full 80-character line followed by byte 10 moves down one row, not two.
            if (column_ == kColumns) {
                column_ = 0;
                newLine();
                spanLow_ = spanHigh_ = 0;
            }
            chars_[index(column_, row_)] = b;
            attrs_[index(column_, row_)] = attr_;
            ++column_;
            if (spanHigh_ < column_) spanHigh_ = column_;
        }
    }
    // Draws whatever the last bytes changed on the cursor row.
    flushSpan();
}

void Screen::moveCursor(int column, int row) {
    // Out-of-range positions are clamped, not refused: moveCursor(0, 30) puts the cursor at column
    // 1, row 25.
    column = column < 1 ? 1 : (column > kColumns ? kColumns : column);
    row = row < 1 ? 1 : (row > kRows ? kRows : row);
    column_ = column - 1;
    row_ = row - 1;
    brailleRow_ = row_;
}

void Screen::clear() {
    chars_.fill(' ');
    attrs_.fill(attr_);
    column_ = row_ = brailleRow_ = 0;
    if (view_) view_->redrawAll();
}

void Screen::clearToLineEnd() {
    // With the cursor at column 80 after a full row, nothing is left to clear.
    if (column_ >= kColumns) return;
    // index(0, row_ + 1) is the end of the cursor row; for the last row it is the end of the
    // arrays.
    std::fill(chars_.begin() + static_cast<long>(index(column_, row_)), chars_.begin() + static_cast<long>(index(0, row_ + 1)), ' ');
    std::fill(attrs_.begin() + static_cast<long>(index(column_, row_)), attrs_.begin() + static_cast<long>(index(0, row_ + 1)), attr_);
    spanLow_ = column_;
    spanHigh_ = kColumns;
    // The whole rest of the row is redrawn, and the braille row moves to this row.
    flushSpan();
}

void Screen::setForeground(int index) {
    // The low nibble is the foreground and the high nibble the background: 0x1F with
    // setForeground(4) gives 0x14. While colours are not changeable the call is ignored, but
    // setAttribute still works.
    if (coloursChangeable_) attr_ = static_cast<uint8_t>((attr_ & 0xF0) | (index & 0x0F));
}

void Screen::setBackground(int index) {
    if (coloursChangeable_) attr_ = static_cast<uint8_t>((attr_ & 0x0F) | ((index & 0x0F) << 4));
}

uint8_t Screen::charAt(int column, int row) const {
    // The position is 1-based, and any cell off the screen reads as a space.
    if (column < 1 || column > kColumns || row < 1 || row > kRows) return ' ';
    return chars_[index(column - 1, row - 1)];
}

uint8_t Screen::attrAt(int column, int row) const {
    if (column < 1 || column > kColumns || row < 1 || row > kRows) return 0;
    return attrs_[index(column - 1, row - 1)];
}

}  // namespace oralix
