// The screen planes: wrapping, control bytes, scrolling, clamping, colours and what the view
// is asked to draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen.h"

namespace oralix {
namespace {

// Returns the row's text without trailing blanks. Rows are counted from zero here. For an
// all-blank row, find_last_not_of gives npos, npos + 1 wraps to 0, and the whole row is erased.
std::string trimmedRow(const Screen& s, int row) {
    std::string r(s.rowText(row));
    r.erase(r.find_last_not_of(' ') + 1);
    return r;
}

// Records the runs the screen asks to draw and counts full redraws and beeps.
struct RecordingView : ScreenView {
    struct Run {
        int row, column;
        std::string chars;
        uint8_t attr;
    };
    void drawRun(int row, int column, std::string_view chars, uint8_t attr) override {
        runs.push_back({row, column, std::string(chars), attr});
    }
    void redrawAll() override { ++redraws; }
    void beep() override { ++beeps; }
    std::vector<Run> runs;
    int redraws = 0, beeps = 0;
};

TEST(Screen, EightyCharactersLeaveTheCursorPastTheLastColumnAndTheNextWraps) {
    Screen s;
    s.write(std::string(80, 'a'));
    // Column and row are counted from 1. After 80 characters the cursor sits at column 81 of the
    // same row. Only the next character wraps to row 2, column 1, leaving the cursor at column 2.
    EXPECT_EQ(s.cursorColumn(), 81);
    EXPECT_EQ(s.cursorRow(), 1);
    s.write("b");
    EXPECT_EQ(s.cursorColumn(), 2);
    EXPECT_EQ(s.cursorRow(), 2);
    EXPECT_EQ(s.charAt(1, 2), 'b');
}

TEST(Screen, ControlBytes) {
    struct Case {
        std::string bytes;
        std::string row0, row1;
        int column, row;
    } cases[] = {
        {"abc\ndef", "abc", "def", 4, 2},          // a line feed also returns to column 0
        {"abc\rX", "Xbc", "", 2, 1},               // a carriage return alone keeps the row and clears nothing
        {"\bab\b", "a", "", 2, 1},                 // backspace at column 0 does nothing; elsewhere blanks the cell
        {"a\tb\x0C" "c\x01", "abc", "", 4, 1},     // tabs, form feeds and other control bytes leave no trace
        {"a\r\nb", "a", "b", 2, 2},
        {"x\x07y", "xy", "", 3, 1},
    };
    // Each case starts on a fresh screen.
    for (const auto& c : cases) {
        Screen s;
        s.write(c.bytes);
        EXPECT_EQ(trimmedRow(s, 0), c.row0) << c.bytes;
        EXPECT_EQ(trimmedRow(s, 1), c.row1) << c.bytes;
        EXPECT_EQ(s.cursorColumn(), c.column) << c.bytes;
        EXPECT_EQ(s.cursorRow(), c.row) << c.bytes;
    }
}

TEST(Screen, LineFeedOnTheLastRowScrollsAndBlanksItInTheCurrentBackground) {
    Screen s;
    RecordingView v;
    s.setView(&v);
    s.setBackground(1);
    // The 25th line has no line end, so nothing scrolls yet and no redraw is asked for.
    for (int i = 1; i <= 25; ++i) s.write("linha " + std::to_string(i) + (i < 25 ? "\r\n" : ""));
    EXPECT_EQ(v.redraws, 0);
    s.setBackground(4);
    // A line feed on row 25 scrolls every row up by one and asks for one full redraw. The new
    // bottom row takes attribute 0x4F (background 4, foreground 15), while the row above keeps
    // 0x1F.
    s.write("\n");
    EXPECT_EQ(v.redraws, 1);
    EXPECT_EQ(trimmedRow(s, 0), "linha 2");
    EXPECT_EQ(trimmedRow(s, 23), "linha 25");
    EXPECT_EQ(trimmedRow(s, 24), "");
    EXPECT_EQ(s.attrAt(1, 25), 0x4F);
    EXPECT_EQ(s.attrAt(1, 24), 0x1F);
    EXPECT_EQ(s.cursorRow(), 25);
}

TEST(Screen, MoveCursorClamps) {
    Screen s;
    // Values below 1 clamp to 1. Values beyond the 80 by 25 grid clamp to its last column and row.
    s.moveCursor(0, 0);
    EXPECT_EQ(s.cursorColumn(), 1);
    EXPECT_EQ(s.cursorRow(), 1);
    s.moveCursor(200, 200);
    EXPECT_EQ(s.cursorColumn(), 80);
    EXPECT_EQ(s.cursorRow(), 25);
}

TEST(Screen, ColoursFixedIgnoreRequestsAndMapEntriesAbove15AreBlack) {
    Screen s;
    // While colours are unchangeable, the colour requests are dropped and the default attribute
    // stays.
    s.setColoursChangeable(false);
    s.setForeground(2);
    s.setBackground(3);
    EXPECT_EQ(s.attribute(), Screen::kDefaultAttribute);
    std::array<uint8_t, 16> map{};
    for (int i = 0; i < 16; ++i) map[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    map[0] = 4;
    // Entry 16 lies outside the sixteen palette colours, so colour 1 draws black. Entry 0 maps to
    // palette 4, which is red.
    map[1] = 16;
    s.setColourMap(map);
    EXPECT_EQ(s.colour(0), (Rgb{255, 0, 0}));
    EXPECT_EQ(s.colour(1), (Rgb{0, 0, 0}));
    EXPECT_EQ(s.colour(15), (Rgb{255, 255, 255}));
}

TEST(Screen, WritesAreDrawnAsRunsOfEqualAttributes) {
    Screen s;
    RecordingView v;
    s.setView(&v);
    s.write("ab");
    s.setForeground(2);
    // The backspace blanks d and X takes its cell. One run "cX" is drawn at column 2, counted from
    // zero, with foreground 2 on background 0: attribute 0x02.
    s.write("cd\bX");
    ASSERT_EQ(v.runs.size(), 2u);
    EXPECT_EQ(v.runs[0].chars, "ab");
    EXPECT_EQ(v.runs[1].chars, "cX");
    EXPECT_EQ(v.runs[1].column, 2);
    EXPECT_EQ(v.runs[1].attr, 0x02);
}

TEST(Screen, ClearAndClearToLineEnd) {
    Screen s;
    s.write("abcdef");
    s.moveCursor(3, 1);
    s.setBackground(1);
    // Clears from column 3 to column 80 in the new attribute 0x1F. Column 2 keeps 0x0F and the
    // cursor does not move.
    s.clearToLineEnd();
    EXPECT_EQ(trimmedRow(s, 0), "ab");
    EXPECT_EQ(s.attrAt(3, 1), 0x1F);
    EXPECT_EQ(s.attrAt(80, 1), 0x1F);
    EXPECT_EQ(s.attrAt(2, 1), 0x0F);
    EXPECT_EQ(s.cursorColumn(), 3);
    // Blanks every row in the current attribute 0x1F and homes the cursor to column 1, row 1.
    s.clear();
    EXPECT_EQ(trimmedRow(s, 0), "");
    EXPECT_EQ(s.attrAt(1, 1), 0x1F);
    EXPECT_EQ(s.cursorColumn(), 1);
    EXPECT_EQ(s.cursorRow(), 1);
}

}  // namespace
}  // namespace oralix
