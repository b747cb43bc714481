// Terminal input decoded into the key bytes a program reads: what xterm-like terminals and the
// Linux console send for each key.
#include <gtest/gtest.h>

#include <string>

#include "console/key_events.h"
#include "platform/terminal_keys.h"

namespace oralix {
namespace {

struct Silent : ToneSink {
    void tone(int, int) override {}
};

// The key bytes that terminal input gives, after the decoder and the console's translation.
std::string bytesOf(std::string_view input, bool thenTimeout = false) {
    TerminalKeyDecoder d;
    std::vector<KeyEvent> events;
    d.feed(input, events);
    if (thenTimeout) d.timeout(events);
    KeyQueue q;
    Silent s;
    KeyTranslator t(q, s);
    for (const auto& e : events) t.handle(e);
    std::string out;
    while (!q.empty()) out += static_cast<char>(q.pop());
    return out;
}

TEST(TerminalKeys, SequencesGiveTheConsoleCodes) {
    struct Case {
        std::string input, bytes;
    } cases[] = {
        {"a\r", "a\r"},
        {"\x1B[A\x1B[B\x1B[C\x1B[D", std::string("\0H\0P\0M\0K", 8)},
        {"\x1BOP\x1B[1;5P", std::string("\0\x3B\0\x5E", 4)},          // F1, Ctrl+F1
        {"\x1B[24~\x1B[24;5~", std::string("\0\x46\0\x69", 4)},       // F12, Ctrl+F12
        {"\x1B[2;2~\x1B[2;5~\x1B[3~", std::string("\0\xFE\0\xFF\0\x53", 6)},  // Shift+Ins, Ctrl+Ins, Del
        {"\x1B[5~\x1B[6;5~\x1B[H\x1B[4~", std::string("\0\x49\0\x76\0\x47\0\x4F", 8)},
        {"\x1B[[A", std::string("\0\x3B", 2)},                       // Linux console F1
        {"\x1B" "a\x1B" "1", std::string("\0\x1E\0\x78", 4)},        // Alt+a, Alt+1
        {"\x7F\x08\n\t\x03", "\x08\x7F\n\t\x03"},                   // Backspace, Ctrl+Backspace, Ctrl+Enter
        {"\xC3\xA9\xE2\x82\xAC", "\xE9\x80"},                        // é and € in UTF-8
    };
    for (const auto& c : cases) EXPECT_EQ(bytesOf(c.input), c.bytes) << c.input;
}

TEST(TerminalKeys, LoneEscapeNeedsTheTimeoutAndSplitInputWaits) {
    EXPECT_EQ(bytesOf("\x1B"), "");
    EXPECT_EQ(bytesOf("\x1B", true), "\x1B");
    EXPECT_EQ(bytesOf("\x1B\x1B", true), "\x1B\x1B");

    TerminalKeyDecoder d;
    std::vector<KeyEvent> events;
    d.feed("\x1B[1;", events);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(d.waiting());
    d.feed("5A\xC3", events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].key, VKey::Up);
    EXPECT_TRUE(events[0].ctrl);
    d.feed("\xA7", events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].character, 0xE7);
    EXPECT_FALSE(d.waiting());
}

TEST(TerminalKeys, UnknownAndOverlongSequencesAreDropped) {
    EXPECT_EQ(bytesOf("\x1B[99~x"), "x");
    TerminalKeyDecoder d;  // a sequence that never ends is given up, and typing goes on
    std::vector<KeyEvent> events;
    d.feed("\x1B[" + std::string(40, '1'), events);
    d.feed("x", events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].character, 'x');
    EXPECT_EQ(bytesOf("\xFFz"), "\xFFz");  // a byte that is not UTF-8 stays as it is
}

}  // namespace
}  // namespace oralix
