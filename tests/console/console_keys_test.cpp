// Key scripts through the console: the bytes each named key gives, timed keys, Ctrl+Break, and
// the end of the script.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "platform/key_script.h"

namespace oralix {
namespace {

// Each test feeds a key script to a scripted input and reads the bytes back through a real Console
// running on a manual clock.
class ConsoleKeys : public ::testing::Test {
protected:
    // The scripted input starts with no keys, and type() replaces them. Members are built in
    // declaration order, so clock and output exist before input and console use them.
    ConsoleKeys() : input(clock, {}), console(*output, input, clock) {}

    void type(std::string_view script) {
        std::vector<ScriptedKey> keys;
        std::string error;
        // A failed ASSERT here only returns from this helper, and the test goes on with the
        // previous keys.
        ASSERT_TRUE(parseKeyScript(script, keys, error)) << error;
        input.setKeys(std::move(keys));
    }
    // Every byte the script gives, read as a program reads keys.
    std::string readAll() {
        std::string out;
        try {
            // Reads until the console throws ConsoleClosed, which happens once the script runs
            // out. The result is therefore every byte the script produced.
            for (;;) out += static_cast<char>(console.nextKey());
        } catch (const ConsoleClosed&) {
        }
        return out;
    }

    ManualClock clock;
    std::unique_ptr<ConsoleOutput> output = makeNullOutput();
    ScriptedKeyInput input;
    Console console;
};

TEST_F(ConsoleKeys, NamedKeysGiveTheirBytes) {
    struct Case {
        std::string script, bytes;
    } cases[] = {
        {"a{Enter}", "a\r"},
        {"{F1}{Ctrl+F1}{Shift+F1}", std::string("\0\x3B\0\x5E\0\x3B", 6)},
        {"{Shift+Ins}{Ctrl+Ins}", std::string("\0\xFE\0\xFF", 4)},
        {"{Ctrl+Enter}{Ctrl+Backspace}{Esc}{Tab}", "\n\x7F\x1B\t"},
        {"{Alt+a}{Alt+1}", std::string("\0\x1E\0\x78", 4)},
        {"{Ctrl+a}{Shift+a}{{{Space}", "\x01" "A{ "},
        {"é", "\xE9"},
    };
    // Extended keys come as a zero byte followed by a code, so F1 and Shift+F1 both give 0,0x3B.
    // "{{" types a literal brace.
    for (const auto& c : cases) {
        type(c.script);
        EXPECT_EQ(readAll(), c.bytes) << c.script;
    }
}

TEST_F(ConsoleKeys, TimedKeysArriveOnTheirOwn) {
    // The wait holds x back until the clock reaches 500 ms. At 499 it is not yet waiting.
    type("{wait 500}x");
    EXPECT_FALSE(console.keyWaiting());
    clock.advance(499);
    EXPECT_FALSE(console.keyWaiting());
    clock.advance(1);
    EXPECT_TRUE(console.keyWaiting());
    EXPECT_EQ(console.nextKey(), 'x');
}

TEST_F(ConsoleKeys, CtrlBreakAndTheEndOfTheScriptCloseTheConsole) {
    type("{Break}");
    EXPECT_THROW(console.nextKey(), ConsoleClosed);
    // An empty script has no keys left, so the very first read closes the console.
    type("");
    EXPECT_THROW(console.nextKey(), ConsoleClosed);
}

TEST_F(ConsoleKeys, BrailleKeyboardFromAKeyScript) {
    // Mode 1 reads each lone key as its own chord: f gives a, d gives a comma and space gives a
    // blank.
    console.keyTranslator().setBrailleMode(1);
    type("fd{Space}");  // one key at a time: three chords
    EXPECT_EQ(readAll(), "a, ");
}

}  // namespace
}  // namespace oralix
