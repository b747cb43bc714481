// Which clipboard the console uses: the display's when it has one, else the desktop's, else
// its own; a text the desktop refuses stays with the console.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/console.h"
#include "platform/key_script.h"
#include "tests/support/fake_desktop_clipboard.h"

namespace oralix {
namespace {

using testing::FakeDesktopClipboard;

// A display with a clipboard of its own (the window's), or without one (the terminal's).
struct ClipboardDisplay : Display {
    explicit ClipboardDisplay(bool hasClipboard) : hasClipboard(hasClipboard) {}
    void drawRun(int, int, std::string_view, Rgb, Rgb) override {}
    void present() override {}
    void setCaret(bool, int, int) override {}
    void setTitle(std::string_view) override {}
    void setMinimised(bool) override {}
    void showPicture(const std::vector<Rgb>&, int, int, int, int) override {}
    void removePicture() override {}
    bool putClipboardText(std::string_view text) override {
        if (hasClipboard) held = std::string(text);
        return hasClipboard;
    }
    std::optional<std::string> clipboardText() override { return held; }

    bool hasClipboard;
    std::optional<std::string> held;
};

struct ClipboardConsole {
    ManualClock clock;
    std::unique_ptr<ConsoleOutput> out = makeNullOutput();
    ScriptedKeyInput keys{clock, {}};
    Console console{*out, keys, clock};
};

TEST(ConsoleClipboard, TheDisplaysClipboardComesFirst) {
    ClipboardConsole c;
    ClipboardDisplay window(true);
    FakeDesktopClipboard desktop;
    c.console.attachDisplay(&window);
    c.console.setDesktopClipboard(&desktop);
    c.console.putClipboardText("janela");
    EXPECT_EQ(window.held, "janela");
    EXPECT_FALSE(desktop.held) << "one owner of the desktop's clipboard";
    EXPECT_EQ(c.console.clipboardText(), "janela");
}

TEST(ConsoleClipboard, WithoutOneTheDesktopsIsUsedAndReadAgainEachTime) {
    ClipboardConsole c;
    ClipboardDisplay terminal(false);
    FakeDesktopClipboard desktop;
    c.console.attachDisplay(&terminal);
    c.console.setDesktopClipboard(&desktop);
    c.console.putClipboardText("a\xE7\xE3o \x80");
    EXPECT_EQ(desktop.held, "a\xE7\xE3o \x80");
    EXPECT_EQ(c.console.clipboardText(), "a\xE7\xE3o \x80");
    desktop.held = "de outro programa";
    EXPECT_EQ(c.console.clipboardText(), "de outro programa");
    desktop.held.reset();
    EXPECT_EQ(c.console.clipboardText(), "") << "no text on the desktop's clipboard";
    EXPECT_EQ(c.console.clipboardFailure(), "");
}

TEST(ConsoleClipboard, ATextTheDesktopRefusesStaysWithTheConsoleAndTheFailureIsKnown) {
    ClipboardConsole c;
    FakeDesktopClipboard desktop;
    c.console.setDesktopClipboard(&desktop);
    desktop.acceptPuts = false;
    c.console.putClipboardText("guardado");
    EXPECT_EQ(c.console.clipboardFailure(), FakeDesktopClipboard::kRefused);
    EXPECT_EQ(c.console.clipboardText(), "guardado");
    // Once the desktop takes a text, the console's own is not read back in its place later.
    desktop.acceptPuts = true;
    c.console.putClipboardText("novo");
    desktop.held.reset();
    EXPECT_EQ(c.console.clipboardText(), "");
    // Without a desktop clipboard the console's own is the clipboard.
    c.console.setDesktopClipboard(nullptr);
    c.console.putClipboardText("s\xF3 aqui");
    EXPECT_EQ(c.console.clipboardText(), "s\xF3 aqui");
    EXPECT_EQ(c.console.clipboardFailure(), "");
}

}  // namespace
}  // namespace oralix
