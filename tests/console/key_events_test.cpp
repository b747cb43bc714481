// Key and mouse events into key bytes: extended codes, Ctrl and Shift forms, Alt codes, the
// queue limits, mouse buttons and the braille keyboard in both modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/key_events.h"

namespace oralix {
namespace {

struct RecordedTones : ToneSink {
    void tone(int hertz, int) override { heard.push_back(hertz); }
    std::vector<int> heard;
};

class Keys : public ::testing::Test {
protected:
    Keys() : t(queue, tones) {}

    static KeyEvent down(VKey k, bool ctrl = false, bool shift = false, bool alt = false) {
        KeyEvent e;
        e.type = KeyEvent::Type::KeyDown;
        e.key = k;
        e.ctrl = ctrl;
        e.shift = shift;
        e.alt = alt;
        return e;
    }
    static KeyEvent up(VKey k, bool ctrl = false) {
        KeyEvent e = down(k, ctrl);
        e.type = KeyEvent::Type::KeyUp;
        return e;
    }
    static KeyEvent chr(unsigned char c, bool ctrl = false) {
        KeyEvent e;
        e.type = KeyEvent::Type::Character;
        e.character = c;
        e.ctrl = ctrl;
        return e;
    }
    // Presses the keys of a chord together and releases them.
    void chord(std::string keys) {
        for (char k : keys) t.handle(down(letterKey(k)));
        for (char k : keys) t.handle(up(letterKey(k)));
    }
    std::string drain() {
        std::string out;
        while (!queue.empty()) out += static_cast<char>(queue.pop());
        return out;
    }

    KeyQueue queue;
    RecordedTones tones;
    KeyTranslator t;
};

TEST_F(Keys, ExtendedKeysWithCtrlAndShift) {
    struct Case {
        KeyEvent event;
        std::string bytes;
    } cases[] = {
        {down(VKey::F1), std::string("\0\x3B", 2)},
        {down(VKey::F1, true), std::string("\0\x5E", 2)},
        {down(VKey::F1, false, true), std::string("\0\x3B", 2)},
        {down(VKey::Insert, false, true), std::string("\0\xFE", 2)},
        {down(VKey::Insert, true), std::string("\0\xFF", 2)},
        {down(VKey::PageUp, true), std::string("\0\x84", 2)},
        {down(VKey::Left, false, false, true), std::string("\0\x4B", 2)},  // Alt+Left is still Left
        {down(letterKey('A'), false, false, true), std::string("\0\x1E", 2)},
        {down(letterKey('Z'), true, false, true), std::string("\0\x2C", 2)},  // Ctrl+Alt letters too
        {down(VKey::F9, true, false, true), std::string("\0\x66", 2)},        // Ctrl+Alt+F9 is Ctrl+F9
        {down(letterKey('1'), false, false, true), std::string("\0\x78", 2)},
        {down(letterKey('0'), false, false, true), std::string("\0\x81", 2)},
        {chr(13, true), "\n"},
        {chr(8, true), "\x7F"},
        {chr(13), "\r"},
        {chr(0xE7), "\xE7"},
        {down(letterKey('A')), ""},  // letters arrive as characters
    };
    for (const auto& c : cases) {
        t.handle(c.event);
        EXPECT_EQ(drain(), c.bytes);
    }
    EXPECT_EQ(t.handle(down(VKey::F4, false, false, true)), KeyTranslator::Outcome::NotHandled);  // Alt+F4
    EXPECT_EQ(t.handle(down(VKey::Cancel)), KeyTranslator::Outcome::Close);
}

TEST_F(Keys, QueueKeepsTheFirst64AndPairsStayWhole) {
    for (int i = 0; i < 70; ++i) t.handle(chr(static_cast<unsigned char>('a' + i % 26)));
    EXPECT_EQ(queue.count(), 64);
    EXPECT_EQ(queue.pop(), 'a');
    EXPECT_EQ(queue.count(), 63);
    t.handle(down(VKey::F1));  // a pair no longer fits: the whole key is dropped
    EXPECT_EQ(queue.count(), 63);
    queue.pop();
    t.handle(down(VKey::F1));
    EXPECT_EQ(queue.count(), 64);
}

TEST_F(Keys, MouseButtonsWheelAndTheActivatingClick) {
    KeyEvent click;
    click.type = KeyEvent::Type::MouseButton;
    KeyEvent focus;
    focus.type = KeyEvent::Type::FocusGained;
    focus.buttonHeld = true;
    t.handle(focus);
    t.handle(click);
    EXPECT_EQ(drain(), "") << "the click that activated the window is not a key";
    t.handle(click);
    click.button = KeyEvent::Right;
    t.handle(click);
    click.button = KeyEvent::Middle;
    t.handle(click);
    KeyEvent wheel;
    wheel.type = KeyEvent::Type::Wheel;
    wheel.wheelDelta = 120;
    t.handle(wheel);
    wheel.wheelDelta = -120;
    t.handle(wheel);
    wheel.wheelDelta = 0;
    t.handle(wheel);
    EXPECT_EQ(drain(), std::string("\r\x1B\0\x43\0\x48\0\x50", 8));
}

TEST_F(Keys, BrailleModeOneChords) {
    t.setBrailleMode(1);
    chord("FD");
    chord(" F");  // space with dot 1: Ctrl+A
    chord(" ");
    t.handle(chr('x'));  // letters typed as characters are ignored in braille mode
    EXPECT_EQ(drain(), std::string("b\x01 ", 3));
    t.handle(down(letterKey('A')));
    t.handle(up(letterKey('A')));  // a letter that is not a braille key gives the empty chord
    EXPECT_EQ(drain(), " ");
}

TEST_F(Keys, BrailleModeTwoNumberAndCapitalSigns) {
    t.setBrailleMode(2);
    chord("SJKL");  // #
    chord("F");
    chord("FD");
    EXPECT_EQ(drain(), "12");
    chord(" ");  // a space chord ends the number
    chord("JL");  // {
    chord("F");
    chord("F");
    EXPECT_EQ(drain(), " Aa");
    chord("JL");
    chord("JL");
    chord("F");
    chord("FD");
    chord(" ");
    chord("F");
    EXPECT_EQ(drain(), "AB a");
    chord("S");  // the apostrophe chord is a full stop in mode 2
    EXPECT_EQ(drain(), ".");
}

TEST_F(Keys, BrailleModeChangesAreHeard) {
    KeyEvent f11 = down(VKey::F11, true, false, true), f12 = down(VKey::F12, true, false, true);
    t.handle(f11);
    EXPECT_EQ(t.brailleMode(), 1);
    t.handle(f11);
    EXPECT_EQ(t.brailleMode(), 2);
    t.handle(f11);
    EXPECT_EQ(t.brailleMode(), 1);
    t.handle(f12);
    EXPECT_EQ(t.brailleMode(), 0);
    t.handle(f12);  // already off: silent
    EXPECT_EQ(tones.heard, (std::vector<int>{800, 1600, 800, 400, 800, 1600, 100}));
    EXPECT_EQ(drain(), "");
}

}  // namespace
}  // namespace oralix
