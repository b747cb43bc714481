// The braille display through a real brltty with its virtual driver, no hardware: the console's
// cursor row reaches the display as brltty shows it, and the display's keys reach the key queue.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "console/braille_mirror.h"
#include "console/braille_translation.h"
#include "console/console.h"
#include "platform/brlapi_display.h"
#include "platform/key_script.h"
#include "tests/support/private_brltty.h"

namespace oralix {
namespace {

constexpr int kBrlttyCells = 20;

class BrailleBrltty : public ::testing::Test {
protected:
    void SetUp() override {
        if (system("command -v brltty >/dev/null 2>&1") != 0) GTEST_SKIP() << "brltty is not installed (scripts/setup installs it)";
        brltty = std::make_unique<testing::PrivateBrltty>();
        ASSERT_TRUE(brltty->started());
        shown = std::make_unique<testing::VirtualBrailleDisplay>(brltty->socket(), kBrlttyCells, 10000);
        ASSERT_TRUE(shown->connected()) << brltty->log();
        setenv("BRLAPI_HOST", brltty->host().c_str(), 1);
        // BrlAPI listens once the driver has its display: try for a while.
        std::string reason;
        for (int i = 0; i < 100 && !display; ++i) {
            bool noDaemon = false;
            display = brailleOpen(reason, noDaemon, 2000);
            if (!display) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        unsetenv("BRLAPI_HOST");
        ASSERT_TRUE(display) << reason << "\n" << brltty->log();
        mirror = std::make_unique<BrailleMirror>(*display, translateToBraille, [this](const std::string& l) { said.push_back(l); });
        console.attachBraille(mirror.get());
    }
    // Whether brltty comes to show the console's row (0-based) as its dots and its print text.
    bool brlttyShows(int row, std::string& seen) {
        std::string_view text = console.screen().rowText(row);
        return shown->waitForRow(testing::virtualBrailleLine(BrailleMirror::lineDots(translateToBraille(text), kBrlttyCells)),
                                 testing::virtualVisualLine(text, kBrlttyCells), 10000, seen);
    }
    // The key bytes that arrive within the time limit, once `count` have come.
    std::string keysArriving(size_t count) {
        std::string got;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
            if (console.keyWaiting()) got += static_cast<char>(console.nextKey());
            else std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return got;
    }

    ManualClock clock;
    std::unique_ptr<ConsoleOutput> output = makeNullOutput();
    ScriptedKeyInput input{clock, {}};
    Console console{*output, input, clock};
    std::unique_ptr<testing::PrivateBrltty> brltty;
    std::unique_ptr<testing::VirtualBrailleDisplay> shown;
    std::unique_ptr<BrailleDisplay> display;
    std::unique_ptr<BrailleMirror> mirror;
    std::vector<std::string> said;
};

TEST_F(BrailleBrltty, TheCursorRowAppearsOnTheDisplay) {
    ASSERT_EQ(display->cells(), kBrlttyCells);
    std::string seen;
    console.writeChars("Casa 12 (a)");
    console.flush();
    EXPECT_TRUE(brlttyShows(0, seen)) << seen;
    console.screen().moveCursor(1, 2);
    console.writeChars("Rua das Flores");
    console.flush();
    EXPECT_TRUE(brlttyShows(1, seen)) << seen;
    // Accented letters reach brltty's print text as themselves; the dots stay our Portuguese braille.
    console.screen().moveCursor(1, 3);
    console.writeChars("Ma\xE7\xE3 \xE0 m\xE3o");
    console.flush();
    EXPECT_TRUE(brlttyShows(2, seen)) << seen;
    EXPECT_NE(seen.find("Visual \"Ma\xC3\xA7\xC3\xA3 \xC3\xA0 m\xC3\xA3o"), std::string::npos) << seen;
    EXPECT_TRUE(said.empty());
}

TEST_F(BrailleBrltty, DisplayKeysArriveInTheKeyQueue) {
    struct Case {
        const char* command;
        std::string bytes;
    } cases[] = {
        {"lnUp", std::string("\0\x48", 2)},
        {"lnDn", std::string("\0\x50", 2)},
        {"top", std::string("\0\x47", 2)},
        {"route 3", "\r"},
        {"passDots 3", "b"},
    };
    for (const Case& c : cases) {
        shown->send(c.command);
        EXPECT_EQ(keysArriving(c.bytes.size()), c.bytes) << c.command << "\n" << brltty->log();
    }
    EXPECT_FALSE(console.keyWaiting()) << "nothing more came";
}

}  // namespace
}  // namespace oralix
