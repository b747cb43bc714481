// The modifier keys as the latest key event reports them, and Ctrl+Alt with function keys.
#include <gtest/gtest.h>

#include "console/key_events.h"

namespace oralix {
namespace {

// Discards feedback tones, so braille mode changes make no sound in these tests.
struct NoTones : ToneSink {
    void tone(int, int) override {}
};

// Builds a key event with the given type, key and modifier flags. All other fields keep their
// defaults.
KeyEvent event(KeyEvent::Type type, VKey k, bool ctrl, bool shift, bool alt) {
    KeyEvent e;
    e.type = type;
    e.key = k;
    e.ctrl = ctrl;
    e.shift = shift;
    e.alt = alt;
    return e;
}

TEST(KeyModifiers, FollowTheLatestKeyEvent) {
    KeyQueue queue;
    NoTones tones;
    KeyTranslator t(queue, tones);
    t.handle(event(KeyEvent::Type::KeyDown, VKey::Right, true, false, false));
    EXPECT_TRUE(t.modifiers().ctrl);
    EXPECT_FALSE(t.modifiers().shift || t.modifiers().alt);
    // A key-up event counts too: its flags replace the ones the key-down reported.
    t.handle(event(KeyEvent::Type::KeyUp, VKey::Other, false, true, false));  // Ctrl let go, Shift held
    EXPECT_FALSE(t.modifiers().ctrl);
    EXPECT_TRUE(t.modifiers().shift);
    KeyEvent wheel;
    wheel.type = KeyEvent::Type::Wheel;
    wheel.wheelDelta = 120;
    t.handle(wheel);
    EXPECT_TRUE(t.modifiers().shift) << "mouse events do not report the keyboard";
}

TEST(KeyModifiers, CtrlAltFunctionKeysGiveTheirCtrlCodes) {
    KeyQueue queue;
    NoTones tones;
    KeyTranslator t(queue, tones);
    // Ctrl+Alt+F9 queues the same two bytes as Ctrl+F9, a zero followed by 102.
    EXPECT_EQ(t.handle(event(KeyEvent::Type::KeyDown, VKey::F9, true, false, true)), KeyTranslator::Outcome::Handled);
    ASSERT_EQ(queue.count(), 2);
    EXPECT_EQ(queue.pop(), 0);
    EXPECT_EQ(queue.pop(), 102);
    // Without Ctrl, Alt+F9 is not handled and queues nothing.
    EXPECT_EQ(t.handle(event(KeyEvent::Type::KeyDown, VKey::F9, false, false, true)), KeyTranslator::Outcome::NotHandled);
    EXPECT_TRUE(queue.empty());
}

}  // namespace
}  // namespace oralix
