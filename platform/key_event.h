// A keyboard or mouse event as a front end reports it, before the console turns it into key
// bytes. Front ends of every kind (window, terminal, key scripts) speak this one form.
#pragma once

#include <cstdint>

namespace oralix {

// Keys a key-down or key-up event names. Letters and digits are their upper-case ASCII codes
// ('A'-'Z', '0'-'9'), the space bar is ' '.
enum class VKey : uint8_t {
    None = 0,
    Space = ' ',
    F1 = 128, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Insert, Delete, Home, End, PageUp, PageDown, Up, Down, Left, Right,
    Cancel,  // Ctrl+Break
    Other,
};

inline VKey letterKey(char upper) { return static_cast<VKey>(upper); }

struct KeyEvent {
    enum class Type { KeyDown, KeyUp, Character, MouseButton, Wheel, FocusGained, FocusLost };
    enum Button { Left, Right, Middle };

    Type type = Type::KeyDown;
    VKey key = VKey::None;        // KeyDown, KeyUp
    unsigned char character = 0;  // Character: the byte the keyboard layout gives
    bool ctrl = false, shift = false, alt = false;
    Button button = Left;         // MouseButton
    int wheelDelta = 0;           // Wheel: > 0 away from the user
    bool buttonHeld = false;      // FocusGained: a mouse button is down as the window activates
};

}  // namespace oralix
