// The typing rules over InputSynth: modifier order, dead keys, control characters and clicks.
#include "access/input_typing.h"

namespace oralix {

namespace {

constexpr unsigned char kGrave = '`';
constexpr unsigned char kAcute = 0xB4;  // ´
constexpr unsigned char kCircumflex = '^';
constexpr unsigned char kTilde = '~';
constexpr unsigned char kDiaeresis = 0xA8;  // ¨

struct AccentRow {
    unsigned char character, deadKey, base;
};

// The accented letters of Windows-1252 and how a dead key makes them; all other characters from
// 128 to 255 have no dead key.
constexpr AccentRow kAccents[] = {
    {0xC0, kGrave, 'A'}, {0xC8, kGrave, 'E'}, {0xCC, kGrave, 'I'}, {0xD2, kGrave, 'O'}, {0xD9, kGrave, 'U'},
    {0xE0, kGrave, 'a'}, {0xE8, kGrave, 'e'}, {0xEC, kGrave, 'i'}, {0xF2, kGrave, 'o'}, {0xF9, kGrave, 'u'},
    {0xC1, kAcute, 'A'}, {0xC9, kAcute, 'E'}, {0xCD, kAcute, 'I'}, {0xD3, kAcute, 'O'}, {0xDA, kAcute, 'U'},
    {0xDD, kAcute, 'Y'}, {0xE1, kAcute, 'a'}, {0xE9, kAcute, 'e'}, {0xED, kAcute, 'i'}, {0xF3, kAcute, 'o'},
    {0xFA, kAcute, 'u'}, {0xFD, kAcute, 'y'},
    {0xC2, kCircumflex, 'A'}, {0xCA, kCircumflex, 'E'}, {0xCE, kCircumflex, 'I'}, {0xD4, kCircumflex, 'O'},
    {0xDB, kCircumflex, 'U'}, {0xE2, kCircumflex, 'a'}, {0xEA, kCircumflex, 'e'}, {0xEE, kCircumflex, 'i'},
    {0xF4, kCircumflex, 'o'}, {0xFB, kCircumflex, 'u'},
    {0xC3, kTilde, 'A'}, {0xD1, kTilde, 'N'}, {0xD5, kTilde, 'O'}, {0xE3, kTilde, 'a'}, {0xF1, kTilde, 'n'},
    {0xF5, kTilde, 'o'},
    {0xC4, kDiaeresis, 'A'}, {0xCB, kDiaeresis, 'E'}, {0xCF, kDiaeresis, 'I'}, {0xD6, kDiaeresis, 'O'},
    {0xDC, kDiaeresis, 'U'}, {0x9F, kDiaeresis, 'Y'}, {0xE4, kDiaeresis, 'a'}, {0xEB, kDiaeresis, 'e'},
    {0xEF, kDiaeresis, 'i'}, {0xF6, kDiaeresis, 'o'}, {0xFC, kDiaeresis, 'u'}, {0xFF, kDiaeresis, 'y'},
};

void pause(InputSynth& input, int ms, const InputPause& wait = {}) {
    if (ms == 0) return;
    if (wait) wait(ms);
    else input.sleepMs(ms);
}

// One event, then the interpreter's own windows take what was meant for them.
void keyEvent(InputSynth& input, int virtualKey, bool down) {
    if (down) input.keyDown(virtualKey);
    else input.keyUp(virtualKey);
    input.dispatchOwnMessages();
}

// The dead key and then the base letter, when the layout has both.
bool typeThroughDeadKey(InputSynth& input, unsigned char character) {
    AccentParts parts = accentParts(character);
    if (!parts.deadKey) return false;
    std::optional<int> dead = input.deadKeyCodeFor(*parts.deadKey);
    if (!dead) return false;
    std::optional<int> base = input.keyCodeFor(parts.base);
    if (!base) return false;
    pressKey(input, *dead);
    pressKey(input, *base);
    return true;
}

// A printable character: the layout's own key for it, else its accent's dead key and its base
// letter, else a spare key bound to it for the moment, else the space bar (something is typed,
// so that the text keeps its length).
void typePrintable(InputSynth& input, unsigned char character) {
    if (std::optional<int> own = input.keyCodeFor(character)) {
        pressKey(input, *own);
        return;
    }
    if (typeThroughDeadKey(input, character)) return;
    if (input.typeUnmapped(character)) {
        input.dispatchOwnMessages();
        return;
    }
    pressKey(input, kVkSpace);
}

}  // namespace

AccentParts accentParts(unsigned char character) {
    for (const AccentRow& row : kAccents)
        if (row.character == character) return {row.deadKey, row.base};
    return {std::nullopt, character};
}

void sendKey(InputSynth& input, int virtualKey, int count, bool release) {
    if (virtualKey == kVkNumLock) {
        input.keyDown(kVkNumLock);
        input.dispatchOwnMessages();
        return;
    }
    for (int i = 0; i < count; ++i) {
        keyEvent(input, virtualKey, true);
        if (release) keyEvent(input, virtualKey, false);
    }
}

void pressKey(InputSynth& input, int keyCode, int count, bool release) {
    constexpr struct {
        int bit, key;
    } kModifiers[] = {{kKeyShift, kVkShift}, {kKeyCtrl, kVkControl}, {kKeyAlt, kVkMenu}};
    for (const auto& m : kModifiers)
        if (keyCode & m.bit) sendKey(input, m.key, 1, false);
    sendKey(input, keyCode & 0xFF, count, release);
    for (const auto& m : kModifiers)
        if (keyCode & m.bit) keyEvent(input, m.key, false);
}

void pressKeyCombo(InputSynth& input, int virtualKey, bool ctrl, bool shift, int pauseMs, bool alt, const InputPause& wait) {
    const int code = virtualKey | (shift ? kKeyShift : 0) | (ctrl ? kKeyCtrl : 0) | (alt ? kKeyAlt : 0);
    pressKey(input, code);
    pause(input, pauseMs, wait);
}

void typeChar(InputSynth& input, unsigned char character, int pauseMs, const InputPause& wait) {
    if (character < 32) pressKeyCombo(input, character + 64, true, false, pauseMs, false, wait);
    else typePrintable(input, character);
    pause(input, pauseMs, wait);
}

void typeCharPlain(InputSynth& input, unsigned char character) {
    std::optional<int> code;
    if (character >= 32 && character <= 127) code = input.keyCodeFor(character);
    if (!code) {
        typeChar(input, character, 1);
        return;
    }
    const int virtualKey = *code & 0xFF;
    keyEvent(input, virtualKey, true);
    input.sleepMs(1);
    keyEvent(input, virtualKey, false);
    input.sleepMs(1);
}

void typeText(InputSynth& input, std::string_view text, int pauseMs, const InputPause& wait) {
    for (char c : text) typeChar(input, static_cast<unsigned char>(c), pauseMs, wait);
}

void mouseClick(InputSynth& input, ScreenPoint at) {
    input.mouseMove(at);
    input.mouseButton(true);
    input.mouseButton(false);
}

void mouseDoubleClick(InputSynth& input, ScreenPoint at) {
    mouseClick(input, at);
    input.mouseButton(true);
    input.mouseButton(false);
}

}  // namespace oralix
