// The console window's keyboard, mouse and focus messages turned into the KeyEvents every front
// end speaks, without a window: the window procedure hands each message here with the state of
// the modifier keys as it was when the message was sent.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/key_event.h"

namespace oralix {

struct WindowMessage {
    unsigned message = 0;  // WM_KEYDOWN, WM_CHAR, WM_LBUTTONDOWN...
    uint64_t wParam = 0;
    int64_t lParam = 0;
    bool ctrl = false, shift = false, alt = false;  // held as the message was sent
    bool buttonHeld = false;                         // a mouse button is down (focus messages)
};

// Appends the events of one message (none for the messages that are not input) and tells
// whether the message was the window's: false leaves it to the system's default handling.
// Key-down and key-up messages give KeyDown / KeyUp with the key's code (Ctrl+Pause and
// Ctrl+Break: Cancel); character messages give Character in Windows-1252 (a character that has
// no Windows-1252 form: '?'); closing the window is Cancel, which ends the program. Of the
// system keys only Alt+F4 goes on to the system, which then closes the window; Alt alone and
// F10 are kept from it so that they never open the window's menu, which nobody would hear.
bool translateWindowMessage(const WindowMessage& m, std::vector<KeyEvent>& out);

}  // namespace oralix
