// The typing rules over a desktop's input synthesiser: modifiers pressed in a fixed order around
// a key, characters turned into key presses (layout keys, dead keys, control characters), and
// mouse clicks. They are the same for every desktop; only InputSynth knows the desktop.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "platform/input_synth.h"

namespace oralix {

// How the typing rules wait between events for the program with the focus to take them. The
// interpreter waits through its console, which takes the user's own keys meanwhile; when empty,
// the synthesiser's sleep.
using InputPause = std::function<void(int ms)>;

// The dead key that puts a character's accent on its base letter (one of ` ´ ^ ~ ¨), and that
// letter; a character without an accent has no dead key and is its own base.
struct AccentParts {
    std::optional<unsigned char> deadKey;
    unsigned char base = 0;
};
// For characters 128-255 of Windows-1252 (others are their own base, without a dead key).
AccentParts accentParts(unsigned char character);

// `count` key-down events of the virtual key, each followed by its key-up when `release`. Num
// Lock (144) only flips its state, once, whatever the count.
void sendKey(InputSynth& input, int virtualKey, int count, bool release);
// The key of a key code (virtual key | kKeyShift, kKeyCtrl, kKeyAlt) with its modifiers: Shift,
// Ctrl and Alt down in that order, the key (count times, released or not), then the modifiers up
// in the same order.
void pressKey(InputSynth& input, int keyCode, int count = 1, bool release = true);
// pressKey of the virtual key with the chosen modifiers, then a pause of `pauseMs` when not 0.
void pressKeyCombo(InputSynth& input, int virtualKey, bool ctrl, bool shift, int pauseMs, bool alt = false,
                   const InputPause& wait = {});
// Types one Windows-1252 character as the layout produces it, then pauses `pauseMs` when not 0.
// Control characters 0-31 are Ctrl with the letter of code ch + 64 (9 is Ctrl+I, not Tab).
void typeChar(InputSynth& input, unsigned char character, int pauseMs, const InputPause& wait = {});
// Presses the bare key of a printable ASCII character, without the modifiers the layout would
// add ("A" is the A key alone); other characters are typed by typeChar. The gaps of 1 ms between
// its events are the synthesiser's sleep.
void typeCharPlain(InputSynth& input, unsigned char character);
// typeChar of every character in order, with the pause after each.
void typeText(InputSynth& input, std::string_view text, int pauseMs, const InputPause& wait = {});

void mouseClick(InputSynth& input, ScreenPoint at);
void mouseDoubleClick(InputSynth& input, ScreenPoint at);

}  // namespace oralix
