// The enlarged echo from the editor, screen review and menus down to the display: what the
// console hands a display (parts, palette colours, magnification, row) and when it is removed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "tests/support/script_run.h"

namespace oralix::testing {
namespace {

// Notes each echo shown ("before|marked|after" with the colours and magnification) and each
// removal; draws nothing else.
struct EchoDisplay : Display {
    void drawRun(int, int, std::string_view, Rgb, Rgb) override {}
    void present() override {}
    void setCaret(bool, int, int) override {}
    void setTitle(std::string_view) override {}
    void setMinimised(bool) override {}
    void showEnlargedEcho(const EnlargedEcho& e) override {
        shown.push_back(e);
        calls.push_back(e.before + "|" + e.marked + "|" + trimmed(e.after));
    }
    void hideEnlargedEcho() override { calls.push_back("hide"); }
    static std::string trimmed(std::string s) {
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
    std::vector<EnlargedEcho> shown;
    std::vector<std::string> calls;
};

constexpr Rgb kYellow{255, 255, 0};

// An interpreter whose console shows on an EchoDisplay, with the BAIXAVISAO settings given.
struct EchoRun {
    ScriptRun run;
    EchoDisplay display;
    explicit EchoRun(const std::string& lowVision)
        : run(LocalTime{2026, 12, 13, 0, 10, 30, 0, 0}, "[BAIXAVISAO]\n" + lowVision) {
        run.sys().console.attachDisplay(&display);
    }
};

TEST(EnlargedEcho, ConsolePassesPaletteColoursAndBoundsToTheDisplay) {
    EchoRun r("");
    Console& console = r.run.sys().console;
    console.showEnlargedEcho("ab", "c", "de", 14, 6, 3, 2);
    ASSERT_EQ(r.display.shown.size(), 1u);
    const Display::EnlargedEcho& e = r.display.shown[0];
    EXPECT_EQ(r.display.calls[0], "ab|c|de");
    EXPECT_EQ(e.text, kYellow);
    EXPECT_EQ(e.background, paletteColour(6));
    EXPECT_EQ(e.cursor, paletteColour(3));
    EXPECT_EQ(e.magnification, 2);
    EXPECT_EQ(e.row, 0) << "row 1 of the screen is the display's first";

    // The console's colour map applies, as to every text colour.
    std::array<uint8_t, 16> map{};
    for (int i = 0; i < 16; ++i) map[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    map[14] = 1;
    console.screen().setColourMap(map);
    console.showEnlargedEcho("", "x", "", 14, 6, 3, 0);
    console.showEnlargedEcho("", "xy", "", 14, 6, 3, 40, 99);
    EXPECT_EQ(r.display.shown[1].text, paletteColour(1));
    EXPECT_EQ(r.display.shown[1].magnification, 1);
    EXPECT_EQ(r.display.shown[2].magnification, 10);
    EXPECT_EQ(r.display.shown[2].marked, "x") << "one character is marked at most";
    EXPECT_EQ(r.display.shown[2].row, 24);
    console.hideEnlargedEcho();
    EXPECT_EQ(r.display.calls.back(), "hide");

    console.attachDisplay(nullptr);
    console.showEnlargedEcho("a", "b", "c", 14, 6, 3, 2);  // headless: nowhere to draw
    console.hideEnlargedEcho();
    EXPECT_EQ(r.display.calls.size(), 4u);
}

TEST(EnlargedEcho, EditorShowsEachKeyAndRemovesTheEchoAtTheEnd) {
    EchoRun r("AMPLIACAO=4\nCORLETRA=15\nCORFUNDO=1\nCORCURSOR=12\n");
    r.run.setKeys("ab{Left}{Enter}");
    std::string text;
    EXPECT_EQ(r.run.sys().editor.editField(text, 1, 1, true, 20, 20), 13);
    EXPECT_EQ(r.display.calls, (std::vector<std::string>{"||", "|a|", "a|b|", "|a|b", "hide"}));
    ASSERT_FALSE(r.display.shown.empty());
    const Display::EnlargedEcho& e = r.display.shown[0];
    EXPECT_EQ(e.magnification, 4);
    EXPECT_EQ(e.text, paletteColour(15));
    EXPECT_EQ(e.background, paletteColour(1));
    EXPECT_EQ(e.cursor, paletteColour(12));
    EXPECT_EQ(e.after.size(), 20u) << "80 / 4 characters fit across";
}

TEST(EnlargedEcho, OffWithoutMagnification) {
    for (const char* ini : {"", "AMPLIACAO=0\n"}) {
        EchoRun r(ini);
        r.run.setKeys("ab{Enter}");
        std::string text;
        r.run.sys().editor.editField(text, 1, 1, true, 20, 20);
        EXPECT_TRUE(r.display.calls.empty()) << ini;
    }
}

TEST(EnlargedEcho, ScreenReviewFromTheEditorEchoesTheReviewRow) {
    EchoRun r("AMPLIACAO=2\n");
    Console& console = r.run.sys().console;
    console.screen().moveCursor(1, 2);
    console.writeChars("   linha dois");
    r.run.setKeys("{Ctrl+Alt+F9}{Up}{Esc}{Enter}");
    std::string text;
    r.run.sys().editor.editField(text, 1, 3, true, 10, 10);
    // The review shows the row it reads without its leading spaces; leaving it removes the
    // echo, and the editor, which draws its own again, removes it at its end too.
    const std::vector<std::string>& calls = r.display.calls;
    auto row2 = std::find(calls.begin(), calls.end(), "||linha dois");
    ASSERT_NE(row2, calls.end()) << ::testing::PrintToString(calls);
    auto hide = std::find(row2, calls.end(), "hide");
    ASSERT_NE(hide, calls.end());
    EXPECT_NE(std::find(hide, calls.end(), "||"), calls.end()) << "the editor's echo comes back";
    EXPECT_EQ(calls.back(), "hide");
}

TEST(EnlargedEcho, MenuShowsEachSpokenItem) {
    EchoRun r("AMPLIACAO=2\n");
    r.run.setKeys("{Down}{Enter}");
    r.run.run(
        "menu cria 1 1 30 5\n"
        "menu adiciona \"Abrir\"\n"
        "menu adiciona \"Sair\"\n"
        "menu executa n l t\n");
    EXPECT_EQ(r.run.var("n"), "2");
    EXPECT_EQ(r.display.calls, (std::vector<std::string>{"||Abrir", "||Sair", "hide"}));
}

}  // namespace
}  // namespace oralix::testing
