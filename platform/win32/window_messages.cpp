// Window messages to KeyEvents.
#include "platform/win32/window_messages.h"

#include <windows.h>

#include "base/cp1252.h"

namespace oralix {

namespace {

VKey keyOf(uint64_t vk, bool ctrl) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return letterKey(static_cast<char>(vk));
    if (vk >= VK_F1 && vk <= VK_F12) return static_cast<VKey>(static_cast<int>(VKey::F1) + static_cast<int>(vk - VK_F1));
    switch (vk) {
    case VK_SPACE: return VKey::Space;
    case VK_INSERT: return VKey::Insert;
    case VK_DELETE: return VKey::Delete;
    case VK_HOME: return VKey::Home;
    case VK_END: return VKey::End;
    case VK_PRIOR: return VKey::PageUp;
    case VK_NEXT: return VKey::PageDown;
    case VK_UP: return VKey::Up;
    case VK_DOWN: return VKey::Down;
    case VK_LEFT: return VKey::Left;
    case VK_RIGHT: return VKey::Right;
    case VK_CANCEL: return VKey::Cancel;
    case VK_PAUSE: return ctrl ? VKey::Cancel : VKey::Other;
    default: return VKey::Other;
    }
}

KeyEvent withModifiers(KeyEvent::Type type, const WindowMessage& m) {
    KeyEvent e;
    e.type = type;
    e.ctrl = m.ctrl;
    e.shift = m.shift;
    e.alt = m.alt;
    return e;
}

// The Windows-1252 byte of one UTF-16 unit; '?' for what Windows-1252 lacks.
unsigned char cp1252Of(uint64_t unit) {
    std::string utf8;
    appendUtf8(utf8, static_cast<uint32_t>(unit));
    std::string one = utf8ToCp1252(utf8);
    return one.size() == 1 ? static_cast<unsigned char>(one[0]) : static_cast<unsigned char>('?');
}

}  // namespace

bool translateWindowMessage(const WindowMessage& m, std::vector<KeyEvent>& out) {
    // A system key message says in bit 29 of lParam whether Alt is down, also for a message
    // posted by another program while the keyboard itself is idle.
    const bool altInMessage = (m.lParam >> 29) & 1;
    switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
        bool system = m.message == WM_SYSKEYDOWN || m.message == WM_SYSKEYUP;
        KeyEvent e = withModifiers(down ? KeyEvent::Type::KeyDown : KeyEvent::Type::KeyUp, m);
        if (system && altInMessage) e.alt = true;
        e.key = keyOf(m.wParam, e.ctrl);
        out.push_back(e);
        return !(m.message == WM_SYSKEYDOWN && m.wParam == VK_F4 && e.alt);
    }
    case WM_CHAR: {
        // The second half of a character beyond the 16-bit range: its first half gave '?'.
        if (m.wParam >= 0xDC00 && m.wParam <= 0xDFFF) return true;
        KeyEvent ch = withModifiers(KeyEvent::Type::Character, m);
        ch.character = m.wParam >= 0xD800 && m.wParam <= 0xDBFF ? '?' : cp1252Of(m.wParam);
        out.push_back(ch);
        return true;
    }
    case WM_SYSCHAR:   // Alt with a key: taken from the key-down (the system would only beep)
    case WM_SYSDEADCHAR:
        return true;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        KeyEvent b;
        b.type = KeyEvent::Type::MouseButton;
        b.button = m.message == WM_LBUTTONDOWN ? KeyEvent::Left
                   : m.message == WM_RBUTTONDOWN ? KeyEvent::Right
                                                 : KeyEvent::Middle;
        out.push_back(b);
        return true;
    }
    case WM_MOUSEWHEEL: {
        // Turns of finer wheels still count as a step each, in their direction.
        int delta = static_cast<short>(HIWORD(static_cast<DWORD>(m.wParam)));
        KeyEvent w;
        w.type = KeyEvent::Type::Wheel;
        w.wheelDelta = delta / WHEEL_DELTA;
        if (w.wheelDelta == 0 && delta != 0) w.wheelDelta = delta > 0 ? 1 : -1;
        out.push_back(w);
        return true;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        KeyEvent f;
        f.type = m.message == WM_SETFOCUS ? KeyEvent::Type::FocusGained : KeyEvent::Type::FocusLost;
        f.buttonHeld = m.message == WM_SETFOCUS && m.buttonHeld;
        out.push_back(f);
        return false;  // the system keeps its own bookkeeping of the focus
    }
    case WM_CLOSE: {
        // Closing the window is Ctrl+Break to the console: the program ends.
        KeyEvent e;
        e.type = KeyEvent::Type::KeyDown;
        e.key = VKey::Cancel;
        out.push_back(e);
        return true;  // the window stays until the program has ended
    }
    default: return false;
    }
}

}  // namespace oralix
