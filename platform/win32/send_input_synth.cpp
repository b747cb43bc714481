// Keyboard and mouse input for the Windows desktop through SendInput. Keys go out as virtual
// keys with their scan codes; the key-scan function of the current keyboard layout tells which
// key (and which of Shift, Ctrl and Alt) gives a character; a character no key gives goes out as
// a Unicode key event.
#include <windows.h>

#include <algorithm>

#include "base/cp1252.h"
#include "platform/x11_input_synth.h"

namespace oralix {

namespace {

// The keys Windows tells apart from their keypad twins by the extended flag: Page Up, Page
// Down, End, Home, the arrows, Insert and Delete.
bool isExtended(int virtualKey) { return (virtualKey >= 33 && virtualKey <= 40) || virtualKey == 45 || virtualKey == 46; }

// The bit MapVirtualKey sets on the character of a dead key.
constexpr UINT kDeadKeyBit = 0x80000000u;

bool sendOne(INPUT input) { return SendInput(1, &input, sizeof(INPUT)) == 1; }

void sendKey(int virtualKey, bool down) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = static_cast<WORD>(virtualKey);
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(static_cast<UINT>(virtualKey), MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (isExtended(virtualKey) ? KEYEVENTF_EXTENDEDKEY : 0) | (down ? 0 : KEYEVENTF_KEYUP);
    sendOne(input);
}

// The key code of a UTF-16 character on the current layout, as the key-scan function gives it;
// nothing when no key gives it or the key needs more than Shift, Ctrl and Alt.
std::optional<int> scanned(wchar_t character) {
    const SHORT scan = VkKeyScanExW(character, GetKeyboardLayout(0));
    if (scan == -1) return std::nullopt;
    const int key = scan & 0xFF, shifts = (scan >> 8) & 0xFF;
    if (shifts & ~7) return std::nullopt;  // Hankaku and the layouts' own shift states
    return key | (shifts & 1 ? kKeyShift : 0) | (shifts & 2 ? kKeyCtrl : 0) | (shifts & 4 ? kKeyAlt : 0);
}

bool isControl(uint32_t codePoint) { return codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0); }

class SendInputSynth : public InputSynth {
public:
    bool available() override { return true; }  // Windows always has a desktop

    // Num Lock is not sent: its toggle flips in the thread's keyboard state.
    void keyDown(int virtualKey) override {
        if (virtualKey == kVkNumLock) {
            BYTE state[256];
            if (!GetKeyboardState(state)) return;
            state[VK_NUMLOCK] ^= 1;
            SetKeyboardState(state);
            return;
        }
        sendKey(virtualKey, true);
    }

    void keyUp(int virtualKey) override {
        if (virtualKey != kVkNumLock) sendKey(virtualKey, false);
    }

    std::optional<int> keyCodeFor(unsigned char character) override {
        return scanned(static_cast<wchar_t>(cp1252CodePoint(character)));
    }

    // The layout's key for the accent when that key is dead (MapVirtualKey marks its character
    // with the dead bit): the key the key-scan function gives for the accent, or else the key
    // whose unshifted character is the dead accent.
    std::optional<int> deadKeyCodeFor(unsigned char accent) override {
        if (accent != '`' && accent != 0xB4 && accent != '^' && accent != '~' && accent != 0xA8) return std::nullopt;
        const HKL layout = GetKeyboardLayout(0);
        auto characterOf = [layout](int virtualKey) {
            return MapVirtualKeyExW(static_cast<UINT>(virtualKey), MAPVK_VK_TO_CHAR, layout);
        };
        if (std::optional<int> code = keyCodeFor(accent); code && (characterOf(*code & 0xFF) & kDeadKeyBit)) return code;
        const UINT deadAccent = kDeadKeyBit | cp1252CodePoint(accent);
        for (int virtualKey = 1; virtualKey < 255; ++virtualKey)
            if (characterOf(virtualKey) == deadAccent) return virtualKey;
        return std::nullopt;
    }

    bool typeUnmapped(unsigned char character) override {
        const uint32_t codePoint = cp1252CodePoint(character);
        if (isControl(codePoint)) return false;
        INPUT events[2]{};
        for (INPUT& e : events) {
            e.type = INPUT_KEYBOARD;
            e.ki.wScan = static_cast<WORD>(codePoint);
            e.ki.dwFlags = KEYEVENTF_UNICODE;
        }
        events[1].ki.dwFlags |= KEYEVENTF_KEYUP;
        return SendInput(2, events, sizeof(INPUT)) == 2;
    }

    // Absolute coordinates run from 0 to 65535 over the virtual screen (every monitor); the point
    // is rounded up so that Windows, which rounds down, lands on the pixel asked for.
    void mouseMove(ScreenPoint to) override {
        const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
        const int width = std::max(1, GetSystemMetrics(SM_CXVIRTUALSCREEN)), height = std::max(1, GetSystemMetrics(SM_CYVIRTUALSCREEN));
        auto normalised = [](int offset, int size) {
            const long long n = (static_cast<long long>(offset) * 65536 + size - 1) / size;
            return static_cast<LONG>(std::clamp<long long>(n, 0, 65535));
        };
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dx = normalised(to.x - left, width);
        input.mi.dy = normalised(to.y - top, height);
        input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
        sendOne(input);
    }

    void mouseButton(bool down) override {
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
        sendOne(input);
    }

    std::optional<ScreenPoint> pointer() override {
        POINT p;
        if (!GetCursorPos(&p)) return std::nullopt;
        return ScreenPoint{p.x, p.y};
    }

    // The keyboard messages waiting for this thread's windows (the console's own among them),
    // translated and dispatched; other messages stay for the console's own loop.
    void dispatchOwnMessages() override {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    void sleepMs(int ms) override {
        if (ms > 0) Sleep(static_cast<DWORD>(ms));
    }
};

}  // namespace

std::unique_ptr<InputSynth> makeDesktopInput() { return std::make_unique<SendInputSynth>(); }

}  // namespace oralix
