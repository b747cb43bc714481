// Keyboard and mouse events as every front end reports them, and their translation into key
// bytes: characters, extended keys (0 and a code), Alt letters and digits, mouse buttons and the
// wheel, and the six-key braille keyboard on F D S J K L and the space bar.
#pragma once

#include <cstdint>

#include "console/key_queue.h"
#include "platform/key_event.h"

namespace oralix {

// Where the braille keyboard's mode changes are heard.
class ToneSink {
public:
    virtual ~ToneSink() = default;
    virtual void tone(int hertz, int milliseconds) = 0;
};

// The modifier keys held, as the latest keyboard event reported them.
struct Modifiers {
    bool shift = false, ctrl = false, alt = false;
};

class KeyTranslator {
public:
    enum class Outcome { Handled, NotHandled, Close };

    KeyTranslator(KeyQueue& queue, ToneSink& tones) : queue_(queue), tones_(&tones) {}
    void setToneSink(ToneSink& tones) { tones_ = &tones; }

    // Handles one event. NotHandled: the platform may treat it in its own way; Close: the user
    // asked to end the program (Ctrl+Break).
    Outcome handle(const KeyEvent& e);
    // 0 off, 1 plain chords, 2 chords with number and capital signs (above 2 counts as 1).
    void setBrailleMode(int mode);
    int brailleMode() const { return mode_; }
    // Shift, Ctrl and Alt as held at the latest key event taken in: the state readers ask for
    // right after they have read a key.
    Modifiers modifiers() const { return modifiers_; }
    bool shiftHeld() const { return modifiers_.shift; }
    bool altHeld() const { return modifiers_.alt; }

private:
    Outcome keyDown(const KeyEvent& e);
    Outcome keyUp(const KeyEvent& e);
    void character(const KeyEvent& e);
    void mouse(const KeyEvent& e);
    int translateMode2(int ch);
    void clearSigns() { capital_ = capsLock_ = number_ = false; }

    KeyQueue& queue_;
    ToneSink* tones_;
    int mode_ = 0;
    uint8_t chord_ = 0, held_ = 0;
    bool capital_ = false, capsLock_ = false, number_ = false;
    bool ignoreNextClick_ = false;
    Modifiers modifiers_;
};

}  // namespace oralix
