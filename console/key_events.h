// Keyboard and mouse events as every front end reports them, and their translation into key
// bytes: characters, extended keys (0 and a code), Alt letters and digits, mouse buttons and the
// wheel, and the six-key braille keyboard on F D S J K L and the space bar.
#pragma once

#include <cstdint>

#include "console/key_queue.h"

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

// Where the braille keyboard's mode changes are heard.
class ToneSink {
public:
    virtual ~ToneSink() = default;
    virtual void tone(int hertz, int milliseconds) = 0;
};

class KeyTranslator {
public:
    enum class Outcome { Handled, NotHandled, Close };

    KeyTranslator(KeyQueue& queue, ToneSink& tones) : queue_(queue), tones_(tones) {}

    // Handles one event. NotHandled: the platform may treat it in its own way; Close: the user
    // asked to end the program (Ctrl+Break).
    Outcome handle(const KeyEvent& e);
    // 0 off, 1 plain chords, 2 chords with number and capital signs (above 2 counts as 1).
    void setBrailleMode(int mode);
    int brailleMode() const { return mode_; }

private:
    Outcome keyDown(const KeyEvent& e);
    Outcome keyUp(const KeyEvent& e);
    void character(const KeyEvent& e);
    void mouse(const KeyEvent& e);
    int translateMode2(int ch);
    void clearSigns() { capital_ = capsLock_ = number_ = false; }

    KeyQueue& queue_;
    ToneSink& tones_;
    int mode_ = 0;
    uint8_t chord_ = 0, held_ = 0;
    bool capital_ = false, capsLock_ = false, number_ = false;
    bool ignoreNextClick_ = false;
};

}  // namespace oralix
