// Synthesised keyboard and mouse input for whatever program has the focus on the desktop. Keys
// are Windows virtual-key codes (the codes scripts write); each implementation turns them into
// its desktop's own events. The typing rules built on these events (modifiers, dead keys,
// control characters) are the same for every desktop and live apart from them.
#pragma once

#include <optional>
#include <string>

namespace oralix {

// The modifier bits of a key code: the virtual key is the low byte.
constexpr int kKeyShift = 0x100;
constexpr int kKeyCtrl = 0x200;
constexpr int kKeyAlt = 0x400;

// Virtual keys with a meaning of their own here.
constexpr int kVkShift = 16;
constexpr int kVkControl = 17;
constexpr int kVkMenu = 18;  // Alt
constexpr int kVkSpace = 32;
constexpr int kVkNumLock = 144;

struct ScreenPoint {
    int x = 0;
    int y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

class InputSynth {
public:
    virtual ~InputSynth() = default;

    // True when events can be sent. When not, every call below does nothing, and `missing` says
    // which facility is absent (in Portuguese, for standard error), e.g. no display or no XTest.
    virtual bool available() = 0;
    virtual std::string missing() const { return {}; }

    // One key event for a virtual key (extended keys 33-40, 45 and 46 flagged as such where
    // the desktop cares). Num Lock (144) is not sent: keyDown toggles the Num Lock state.
    virtual void keyDown(int virtualKey) = 0;
    virtual void keyUp(int virtualKey) = 0;

    // The key code (virtual key | modifier bits) that types the Windows-1252 character on the
    // current keyboard layout, as a key-scan function reports it; nothing when the layout has no
    // key for it.
    virtual std::optional<int> keyCodeFor(unsigned char character) = 0;
    // The key code of a dead key that puts the accent (one of ` ´ ^ ~ ¨, Windows-1252) on the
    // next letter; nothing when the layout has no such dead key.
    virtual std::optional<int> deadKeyCodeFor(unsigned char accent) = 0;
    // Types a character that no key of the layout gives, through a spare key bound to it for the
    // moment; false when it cannot.
    virtual bool typeUnmapped(unsigned char character) = 0;

    virtual void mouseMove(ScreenPoint to) = 0;
    virtual void mouseButton(bool down) = 0;
    // The pointer's position on the screen; nothing without a display.
    virtual std::optional<ScreenPoint> pointer() = 0;

    // Lets the program's own windows take the keyboard events meant for them, after each event.
    virtual void dispatchOwnMessages() {}
    // Sleeps between events (a fake counts instead).
    virtual void sleepMs(int ms) = 0;
};

}  // namespace oralix
