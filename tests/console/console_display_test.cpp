// What the console hands a visible front end: runs in palette colours, full redraws, the caret
// while a key read waits, the title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "platform/key_script.h"

namespace oralix {
namespace {

// Records every call the console makes on its display, so the test can check what was drawn and in
// which colours, and when the caret, title, window state and picture changed.
struct RecordingDisplay : Display {
    struct Run {
        int row, column;
        std::string chars;
        Rgb fg, bg;
    };
    // Keeps its own copy of the characters, because the string_view passed in need not outlive the
    // call.
    void drawRun(int row, int column, std::string_view chars, Rgb fg, Rgb bg) override {
        runs.push_back({row, column, std::string(chars), fg, bg});
    }
    void present() override { ++presents; }
    // Stores "on column,row" or "off". The console's key read is later checked against the exact
    // sequence "on 3,0", "off".
    void setCaret(bool visible, int column, int row) override {
        caret.push_back(visible ? "on " + std::to_string(column) + "," + std::to_string(row) : "off");
    }
    void setTitle(std::string_view t) override { title = t; }
    void setMinimised(bool m) override { minimised = m; }
    // Keeps only the size and position as text, plus the first pixel. An empty pixel vector leaves
    // firstPixel at black.
    void showPicture(const std::vector<Rgb>& pixels, int w, int h, int x, int y) override {
        picture = std::to_string(w) + "x" + std::to_string(h) + "@" + std::to_string(x) + "," + std::to_string(y);
        if (!pixels.empty()) firstPixel = pixels[0];
    }
    void removePicture() override { picture = "removed"; }
    std::vector<Run> runs;
    std::vector<std::string> caret;
    std::string picture;
    Rgb firstPixel{0, 0, 0};
    std::string title;
    bool minimised = false;
    int presents = 0;
};

TEST(ConsoleDisplay, RunsCaretTitleAndVisibility) {
    ManualClock clock;
    auto out = makeNullOutput();
    std::vector<ScriptedKey> keys;
    std::string error;
    ASSERT_TRUE(parseKeyScript("x", keys, error));
    ScriptedKeyInput input(clock, std::move(keys));
    Console console(*out, input, clock);
    // The title is set before any display is attached, so attaching must pass it on.
    console.setTitle("ROTEIRIX");
    RecordingDisplay d;
    console.attachDisplay(&d);
    EXPECT_EQ(d.title, "ROTEIRIX");
    EXPECT_EQ(d.runs.size(), 25u) << "a new display is drawn whole, a run per row of one colour";
    d.runs.clear();

    console.screen().setForeground(14);
    console.screen().setBackground(1);
    // One write of three bytes must come out as a single run. The last byte is a Windows-1252
    // letter and passes through unchanged.
    console.writeChars("ol\xE1");
    ASSERT_EQ(d.runs.size(), 1u);
    EXPECT_EQ(d.runs[0].chars, "ol\xE1");
    // Palette entry 14 gives yellow and entry 1 gives blue.
    EXPECT_EQ(d.runs[0].fg, (Rgb{255, 255, 0}));
    EXPECT_EQ(d.runs[0].bg, (Rgb{0, 0, 255}));

    // The caret appears after the three characters, at column 3, row 0, counted from zero. It
    // shows only while nextKey waits and is hidden once 'x' arrives.
    EXPECT_EQ(console.nextKey(), 'x');
    EXPECT_EQ(d.caret, (std::vector<std::string>{"on 3,0", "off"}));
    console.minimiseWindow();
    EXPECT_TRUE(d.minimised);
    console.restoreWindow();
    EXPECT_FALSE(d.minimised);

    // A 1 x 1 bitmap of 24 bits: red.
    std::string bmp(58, '\0');
    // The 58 bytes are a 54-byte header and one pixel row of three bytes padded to four. Byte 56
    // is the red byte of that pixel, since 24-bit rows hold blue, green, red.
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[10] = 54;
    bmp[14] = 40;
    bmp[18] = 1;
    bmp[22] = 1;
    bmp[26] = 1;
    bmp[28] = 24;
    bmp[56] = static_cast<char>(0xFF);
    // A string without a bitmap header is refused.
    EXPECT_FALSE(console.loadBitmap("not a bitmap"));
    ASSERT_TRUE(console.loadBitmap(bmp));
    console.drawBitmapAt(10, 20);
    EXPECT_EQ(d.picture, "1x1@10,20");
    EXPECT_EQ(d.firstPixel, (Rgb{255, 0, 0}));
    console.removeBitmap();
    EXPECT_EQ(d.picture, "removed");

    // This display has no clipboard: the console keeps the text itself.
    console.putClipboardText("c\xF3pia");
    EXPECT_EQ(console.clipboardText(), "c\xF3pia");
}

}  // namespace
}  // namespace oralix
