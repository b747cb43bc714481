// TRANSFERE through the console's own clipboard and through a desktop clipboard of the test's
// making: both ways, the lengths, the operand errors, and what the desktop's failures say.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/script_cases.h"
#include "tests/support/fake_desktop_clipboard.h"

namespace oralix::testing {
namespace {

TEST(TransfereCommand, MovesTextBothWaysThroughTheClipboard) {
    const std::string long2000(2000, 'x');
    expectVars({
        {"seja $t \"ol\xE1 \x80\"\ntransfere de $t\ntransfere para v", "v", "ol\xE1 \x80"},
        {"seja n 42\nTRANSFERE De n\nTransfere PARA $copia", "$copia", "42"},
        {"seja v \"antes\"\ntransfere para v", "v", ""},  // nothing on the clipboard
        {"seja $t \"a\"\ntransfere   de   $t  \ntransfere para v", "v", "a"},
    });
    // PARA takes up to 1023 characters.
    expectVars({{"transfere para v", "v", std::string(1023, 'x')}},
               [&](ScriptRun& r) { r.sys().console.putClipboardText(long2000); });
    // DE puts a text of any length whole.
    inEachLineMemory([&](ScriptRun& r) {
        ASSERT_EQ(r.run("seja $t \"" + long2000 + "\"\ntransfere de $t").outcome, Outcome::NormalEnd);
        EXPECT_EQ(r.sys().console.clipboardText(), long2000);
    });
}

TEST(TransfereCommand, FailsWithoutItsWordAVariableOrWithTextAfterIt) {
    expectFailures({
        {"transfere", 1},
        {"transfere $t", 1},
        {"transfere dev", 1},  // the word needs its blank
        {"transfere de", 1},
        {"transfere para", 1},
        {"transfere de \"texto\"", 1},
        {"transfere para 5", 1},
        {"transfere de v w", 1},
        {"transfere para v &", 1},
    });
}

// The desktop's clipboard in the console, and what is said on standard error.
struct TransfereDesktop {
    FakeDesktopClipboard clipboard;
    std::vector<std::string> said;
    void attach(ScriptRun& r) {
        said.clear();
        r.sys().console.setDesktopClipboard(&clipboard);
        r.sys().missing.write = [this](const std::string& line) { said.push_back(line); };
    }
};

TEST(TransfereCommand, GoesThroughTheDesktopsClipboardWhenThereIsOne) {
    TransfereDesktop desk;
    inEachLineMemory([&](ScriptRun& r) {
        desk.attach(r);
        desk.clipboard.held = "de outro programa \x80";
        ASSERT_EQ(r.run("transfere para v\nseja $t \"a\xE7\xE3o\"\ntransfere de $t").outcome, Outcome::NormalEnd);
        EXPECT_EQ(r.var("v"), "de outro programa \x80");
        EXPECT_EQ(desk.clipboard.held, "a\xE7\xE3o");
        EXPECT_TRUE(desk.said.empty());
    });
}

TEST(TransfereCommand, WhatTheDesktopsClipboardFailsAtIsSaidOnce) {
    TransfereDesktop desk;
    inEachLineMemory([&](ScriptRun& r) {
        desk.attach(r);
        desk.clipboard.acceptPuts = false;
        ASSERT_EQ(r.run("seja $t \"x\"\ntransfere de $t\ntransfere de $t\ntransfere para v").outcome, Outcome::NormalEnd);
        EXPECT_EQ(r.var("v"), "x") << "the text stays with the program";
        EXPECT_EQ(desk.said, std::vector<std::string>{std::string(FakeDesktopClipboard::kRefused)});
    });
    inEachLineMemory([&](ScriptRun& r) {
        desk.attach(r);
        desk.clipboard.acceptPuts = true;
        desk.clipboard.held = "nunca lido";
        desk.clipboard.readFailure = "o programa dono da \xE1rea de transfer\xEAncia n\xE3o respondeu";
        ASSERT_EQ(r.run("seja v \"antes\"\ntransfere para v\ncaptura campo c").outcome, Outcome::NormalEnd);
        EXPECT_EQ(r.var("v"), "");
        EXPECT_EQ(r.var("c"), "");
        ASSERT_EQ(desk.said.size(), 2u);  // the missing input synthesiser, and the silent owner once
        EXPECT_EQ(desk.said[0], "o programa dono da \xC3\xA1rea de transfer\xC3\xAAncia n\xC3\xA3o respondeu") << "in UTF-8";
    });
}

}  // namespace
}  // namespace oralix::testing
