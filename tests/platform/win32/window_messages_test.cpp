// The console window's messages as KeyEvents, without a window: a table of messages and the
// events they give, and typed keys through the console's own key translation into key bytes.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "console/key_events.h"
#include "platform/win32/window_messages.h"

namespace {

using oralix::KeyEvent;
using oralix::VKey;
using oralix::WindowMessage;
using oralix::letterKey;
using Type = KeyEvent::Type;

// Bit 29 of a key message's lParam is the context code Windows sets while Alt is held. Rows built
// with it expect alt in the event even though the WindowMessage's own alt flag stays false, so the
// translation reads Alt from lParam too.
constexpr int64_t kWmAltBit = int64_t{1} << 29;

// One row of the table: a message fed alone to the translation, whether it reports the message as
// handled, and the exact events it must append, in order.
struct WmCase {
    const char* name;
    WindowMessage message;
    bool consumed;               // false: it goes on to the system's default handling
    std::vector<KeyEvent> events;
};

// Modifiers default to up and lParam to 0, so the Alt context bit is clear unless a row passes it.
WindowMessage wmOf(unsigned message, uint64_t wParam, int64_t lParam = 0, bool ctrl = false, bool shift = false,
                   bool alt = false) {
    return {.message = message, .wParam = wParam, .lParam = lParam, .ctrl = ctrl, .shift = shift, .alt = alt};
}

// Fields not named keep their defaults, and describe compares those too, so an expected event must
// match the translated one in every field.
KeyEvent wmKey(Type type, VKey key, bool ctrl = false, bool shift = false, bool alt = false) {
    return {.type = type, .key = key, .ctrl = ctrl, .shift = shift, .alt = alt};
}

// The character is a single Windows-1252 byte, the form the translation turns a WM_CHAR's UTF-16
// unit into.
KeyEvent wmChar(unsigned char c, bool ctrl = false) { return {.type = Type::Character, .character = c, .ctrl = ctrl}; }

// Wheel and focus rows pass Left as the button, so the translated events must carry that same
// value in a field they do not use.
KeyEvent wmOther(Type type, KeyEvent::Button button = KeyEvent::Left, int wheel = 0, bool held = false) {
    return {.type = type, .button = button, .wheelDelta = wheel, .buttonHeld = held};
}

// Puts every field into one string, so a mismatch prints the whole event on both sides without
// KeyEvent needing an equality operator.
std::string describe(const KeyEvent& e) {
    return "type " + std::to_string(static_cast<int>(e.type)) + " key " + std::to_string(static_cast<int>(e.key)) +
           " char " + std::to_string(e.character) + " ctrl " + std::to_string(e.ctrl) + " shift " +
           std::to_string(e.shift) + " alt " + std::to_string(e.alt) + " button " + std::to_string(e.button) +
           " wheel " + std::to_string(e.wheelDelta) + " held " + std::to_string(e.buttonHeld);
}

// Among the rows, Pause with Ctrl is Cancel but alone is Other. Alt+F4 gives its event yet is not
// consumed, so default handling can still close the window. A surrogate pair yields one '?' from
// its first half and nothing from its second. WM_SYSCHAR gives nothing, because the key down
// already carried Alt+X.
TEST(WindowMessages, EachMessageGivesTheEventsOfTheLinuxWindow) {
    // buttonHeld cannot be passed through wmOf. The FocusGained event copies it into its own
    // buttonHeld.
    WindowMessage focusWithButton = wmOf(WM_SETFOCUS, 0);
    focusWithButton.buttonHeld = true;
    // For the wheel rows the delta is the high word of wParam. 120 gives 1 and -240 gives -2. 30,
    // less than one notch, still counts as one step rather than none.
    const WmCase cases[] = {
        {"letter down", wmOf(WM_KEYDOWN, 'A'), true, {wmKey(Type::KeyDown, letterKey('A'))}},
        {"braille key up", wmOf(WM_KEYUP, 'F'), true, {wmKey(Type::KeyUp, letterKey('F'))}},
        {"digit with shift", wmOf(WM_KEYDOWN, '7', 0, false, true), true, {wmKey(Type::KeyDown, letterKey('7'), false, true)}},
        {"space up", wmOf(WM_KEYUP, VK_SPACE), true, {wmKey(Type::KeyUp, VKey::Space)}},
        {"F1", wmOf(WM_KEYDOWN, VK_F1), true, {wmKey(Type::KeyDown, VKey::F1)}},
        {"Ctrl+F12", wmOf(WM_KEYDOWN, VK_F12, 0, true), true, {wmKey(Type::KeyDown, VKey::F12, true)}},
        {"page up", wmOf(WM_KEYDOWN, VK_PRIOR), true, {wmKey(Type::KeyDown, VKey::PageUp)}},
        {"page down", wmOf(WM_KEYDOWN, VK_NEXT), true, {wmKey(Type::KeyDown, VKey::PageDown)}},
        {"Shift+Insert", wmOf(WM_KEYDOWN, VK_INSERT, 0, false, true), true, {wmKey(Type::KeyDown, VKey::Insert, false, true)}},
        {"left arrow", wmOf(WM_KEYDOWN, VK_LEFT), true, {wmKey(Type::KeyDown, VKey::Left)}},
        {"Ctrl+Break", wmOf(WM_KEYDOWN, VK_CANCEL, 0, true), true, {wmKey(Type::KeyDown, VKey::Cancel, true)}},
        {"Ctrl+Pause", wmOf(WM_KEYDOWN, VK_PAUSE, 0, true), true, {wmKey(Type::KeyDown, VKey::Cancel, true)}},
        {"Pause alone", wmOf(WM_KEYDOWN, VK_PAUSE), true, {wmKey(Type::KeyDown, VKey::Other)}},
        {"Shift itself", wmOf(WM_KEYDOWN, VK_SHIFT, 0, false, true), true, {wmKey(Type::KeyDown, VKey::Other, false, true)}},
        {"Alt+X posted", wmOf(WM_SYSKEYDOWN, 'X', kWmAltBit), true, {wmKey(Type::KeyDown, letterKey('X'), false, false, true)}},
        {"AltGr+Q", wmOf(WM_KEYDOWN, 'Q', 0, true, false, true), true, {wmKey(Type::KeyDown, letterKey('Q'), true, false, true)}},
        {"F10 kept from the menu", wmOf(WM_SYSKEYDOWN, VK_F10), true, {wmKey(Type::KeyDown, VKey::F10)}},
        {"Alt released kept from the menu", wmOf(WM_SYSKEYUP, VK_MENU, kWmAltBit), true,
         {wmKey(Type::KeyUp, VKey::Other, false, false, true)}},
        {"Alt+F4 closes", wmOf(WM_SYSKEYDOWN, VK_F4, kWmAltBit), false, {wmKey(Type::KeyDown, VKey::F4, false, false, true)}},
        {"letter", wmOf(WM_CHAR, 'a'), true, {wmChar('a')}},
        {"accented letter", wmOf(WM_CHAR, 0xE7), true, {wmChar(0xE7)}},
        {"euro sign", wmOf(WM_CHAR, 0x20AC), true, {wmChar(0x80)}},
        {"no Windows-1252 form", wmOf(WM_CHAR, 0x4E2D), true, {wmChar('?')}},
        {"first half of a pair", wmOf(WM_CHAR, 0xD83D), true, {wmChar('?')}},
        {"second half of a pair", wmOf(WM_CHAR, 0xDE00), true, {}},
        {"Enter", wmOf(WM_CHAR, 13), true, {wmChar(13)}},
        {"Ctrl+A", wmOf(WM_CHAR, 1, 0, true), true, {wmChar(1, true)}},
        {"Alt+letter's character", wmOf(WM_SYSCHAR, 'x', kWmAltBit), true, {}},
        {"left button", wmOf(WM_LBUTTONDOWN, MK_LBUTTON), true, {wmOther(Type::MouseButton, KeyEvent::Left)}},
        {"right button", wmOf(WM_RBUTTONDOWN, MK_RBUTTON), true, {wmOther(Type::MouseButton, KeyEvent::Right)}},
        {"middle button", wmOf(WM_MBUTTONDOWN, MK_MBUTTON), true, {wmOther(Type::MouseButton, KeyEvent::Middle)}},
        {"button released", wmOf(WM_LBUTTONUP, 0), false, {}},
        {"wheel away", wmOf(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA)), true, {wmOther(Type::Wheel, KeyEvent::Left, 1)}},
        {"wheel towards, two steps", wmOf(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-2 * WHEEL_DELTA))), true,
         {wmOther(Type::Wheel, KeyEvent::Left, -2)}},
        {"fine wheel", wmOf(WM_MOUSEWHEEL, MAKEWPARAM(0, 30)), true, {wmOther(Type::Wheel, KeyEvent::Left, 1)}},
        {"focus with a button down", focusWithButton, false, {wmOther(Type::FocusGained, KeyEvent::Left, 0, true)}},
        {"focus lost", wmOf(WM_KILLFOCUS, 0), false, {wmOther(Type::FocusLost)}},
        {"close", wmOf(WM_CLOSE, 0), true, {wmKey(Type::KeyDown, VKey::Cancel)}},
        {"mouse moved", wmOf(WM_MOUSEMOVE, 0), false, {}},
    };
    for (const WmCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<KeyEvent> out;
        // Both the handled flag and the events are checked for every row, including rows that add
        // nothing.
        EXPECT_EQ(oralix::translateWindowMessage(c.message, out), c.consumed);
        // On a size mismatch ASSERT returns from the whole test body, so later rows are then not
        // checked.
        ASSERT_EQ(out.size(), c.events.size());
        for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(describe(out[i]), describe(c.events[i]));
    }
}

// KeyTranslator needs a ToneSink. This one drops every tone because only the queued bytes are
// checked.
struct WmSilentTones : oralix::ToneSink {
    void tone(int, int) override {}
};

// Key bytes the console makes of a sequence of messages, as the window procedure hands them on.
std::vector<int> wmKeyBytes(const std::vector<WindowMessage>& messages, int brailleMode = 0) {
    oralix::KeyQueue queue;
    WmSilentTones tones;
    oralix::KeyTranslator translator(queue, tones);
    // 0 is the ordinary keyboard. The braille case passes 1, which makes held letter keys combine
    // into one character on release.
    translator.setBrailleMode(brailleMode);
    for (const WindowMessage& m : messages) {
        std::vector<KeyEvent> events;
        // The handled flag is ignored here: only the events matter, as the window procedure passes
        // them to the translator.
        oralix::translateWindowMessage(m, events);
        for (const KeyEvent& e : events) translator.handle(e);
    }
    std::vector<int> bytes;
    while (!queue.empty()) bytes.push_back(queue.pop());
    return bytes;
}

// A key with a character gives one byte, from its WM_CHAR, not a second one from its down message:
// 'E' down, 0xE9, up yields only 0xE9. F1 and Alt+X each give a 0 followed by a second byte. In
// braille mode nothing comes out while F and D are held, and 'b' comes out when both are up.
TEST(WindowMessages, TypedKeysBecomeTheConsolesKeyBytes) {
    // "é", Enter, F1, Ctrl+Enter, Alt+X: each key's down, character and up messages in order.
    EXPECT_EQ(wmKeyBytes({wmOf(WM_KEYDOWN, 'E'), wmOf(WM_CHAR, 0xE9), wmOf(WM_KEYUP, 'E'),
                          wmOf(WM_KEYDOWN, VK_RETURN), wmOf(WM_CHAR, 13), wmOf(WM_KEYUP, VK_RETURN),
                          wmOf(WM_KEYDOWN, VK_F1), wmOf(WM_KEYUP, VK_F1),
                          wmOf(WM_KEYDOWN, VK_RETURN, 0, true), wmOf(WM_CHAR, 10, 0, true),
                          wmOf(WM_SYSKEYDOWN, 'X', kWmAltBit), wmOf(WM_SYSCHAR, 'x', kWmAltBit)}),
              (std::vector<int>{0xE9, 13, 0, 59, 10, 0, 45}));
    // The braille keyboard: F and D held together, then released, are dots 1 2: "b".
    EXPECT_EQ(wmKeyBytes({wmOf(WM_KEYDOWN, 'F'), wmOf(WM_CHAR, 'f'), wmOf(WM_KEYDOWN, 'D'), wmOf(WM_CHAR, 'd'),
                          wmOf(WM_KEYUP, 'F'), wmOf(WM_KEYUP, 'D')},
                         1),
              (std::vector<int>{'b'}));
    // Mouse: left is Enter, the wheel away is Up.
    EXPECT_EQ(wmKeyBytes({wmOf(WM_LBUTTONDOWN, MK_LBUTTON), wmOf(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA))}),
              (std::vector<int>{13, 0, 72}));
}

}  // namespace
