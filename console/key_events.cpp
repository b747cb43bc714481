// Translation of key and mouse events into key bytes, and the braille keyboard.
#include "console/key_events.h"

namespace oralix {

namespace {

// Turns the platform's key, character, mouse and focus events into bytes on the key queue.
// `handle` records Shift and Alt and dispatches by event type; extended keys and Alt with a letter
// or digit push a 0 followed by a code. In braille mode (1 or 2), key-downs of F D S J K L and
// space only gather a chord, and the last key-up turns it into one character through `kBraille`.
// In mode 2, number and capital signs carry over from one chord to the next. Ctrl+Alt+F12 and
// Ctrl+Alt+F11 switch the mode, with tones.
struct ExtendedCode {
    VKey key;
    unsigned char normal, withCtrl;
};
// Each key pushes 0 and then `normal`, or `withCtrl` when Ctrl is held; Shift+Insert pushes 254 in
// place of its normal code.
constexpr ExtendedCode kExtended[] = {
    {VKey::F1, 59, 94},       {VKey::F2, 60, 95},     {VKey::F3, 61, 96},        {VKey::F4, 62, 97},
    {VKey::F5, 63, 98},       {VKey::F6, 64, 99},     {VKey::F7, 65, 100},       {VKey::F8, 66, 101},
    {VKey::F9, 67, 102},      {VKey::F10, 68, 103},   {VKey::F11, 69, 104},      {VKey::F12, 70, 105},
    {VKey::Insert, 82, 255},  {VKey::Delete, 83, 83}, {VKey::Home, 71, 119},     {VKey::End, 79, 117},
    {VKey::PageUp, 73, 132},  {VKey::PageDown, 81, 118}, {VKey::Up, 72, 113},    {VKey::Down, 80, 114},
    {VKey::Left, 75, 115},    {VKey::Right, 77, 116},
};

// Keyboard scan codes of A-Z, sent after 0 for Alt with a letter.
constexpr unsigned char kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                           49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// The character of each combination of dots 1-6 (index = sum of the dot bits), Latin-1.
constexpr unsigned char kBraille[64] = {
    ' ', 'a', ',', 'b', '\'', 'k', ';', 'l', '^', 'c', 'i', 'f', 237, 'm', 's', 'p',
    '~', 'e', ':', 'h', '*',  'o', '!', 'r', 172, 'd', 'j', 'g', 227, 'n', 't', 'q',
    253, 226, '?', 234, '-',  'u', '"', 'v', '{', 238, 245, 224, 243, 'x', 232, 231,
    '$', 251, 255, 252, '}',  'z', '=', 225, '_', 244, 'w', 239, '#', 'y', 250, 233,
};
// Returned by `translateMode2` for a sign that makes no character; `keyUp` then pushes nothing.
constexpr int kNoCharacter = 254;
// The bit above dots 1-6 in `chord_` and `held_`.
constexpr uint8_t kSpaceBit = 64;

// The braille keys: F D S J K L are dots 1-6, the space bar is the space bit.
uint8_t brailleBit(VKey key) {
    // Compares the key's value with character codes, so a letter key's value is its capital
    // letter; any other key returns 0 and is not a braille key.
    switch (static_cast<char>(key)) {
    case 'F': return 1;
    case 'D': return 2;
    case 'S': return 4;
    case 'J': return 8;
    case 'K': return 16;
    case 'L': return 32;
    case ' ': return kSpaceBit;
    default: return 0;
    }
}

bool isLetterKey(VKey k) { return k >= static_cast<VKey>('A') && k <= static_cast<VKey>('Z'); }
bool isDigitKey(VKey k) { return k >= static_cast<VKey>('0') && k <= static_cast<VKey>('9'); }

}  // namespace

KeyTranslator::Outcome KeyTranslator::handle(const KeyEvent& e) {
    if (e.type == KeyEvent::Type::KeyDown || e.type == KeyEvent::Type::KeyUp || e.type == KeyEvent::Type::Character) {
        // Mouse and focus events leave the recorded Shift and Alt as they were.
        shift_ = e.shift;
        alt_ = e.alt;
    }
    switch (e.type) {
    case KeyEvent::Type::KeyDown: return keyDown(e);
    case KeyEvent::Type::KeyUp: return keyUp(e);
    case KeyEvent::Type::Character: character(e); return Outcome::Handled;
    case KeyEvent::Type::MouseButton:
    case KeyEvent::Type::Wheel: mouse(e); return Outcome::Handled;
    case KeyEvent::Type::FocusGained:
        // The click that activates the window is not a key.
        ignoreNextClick_ = e.buttonHeld;
        return Outcome::Handled;
    case KeyEvent::Type::FocusLost: ignoreNextClick_ = false; return Outcome::Handled;
    }
    return Outcome::NotHandled;
}

KeyTranslator::Outcome KeyTranslator::keyDown(const KeyEvent& e) {
    // Console turns Close into a `ConsoleClosed` exception.
    if (e.key == VKey::Cancel) return Outcome::Close;
    if (e.alt) {
        if (e.ctrl && e.key == VKey::F12) {
            setBrailleMode(0);
            return Outcome::Handled;
        }
        if (e.ctrl && e.key == VKey::F11) {
            // `setBrailleMode` wraps 3 back to 1, so repeated presses step through 0, 1, 2, 1, 2.
            setBrailleMode(mode_ + 1);
            return Outcome::Handled;
        }
        if (isLetterKey(e.key) || isDigitKey(e.key)) {
            auto k = static_cast<char>(e.key);
            queue_.push(0);
            if (isLetterKey(e.key)) queue_.push(kLetterScan[k - 'A']);
            else queue_.push(static_cast<unsigned char>(k == '0' ? 129 : 120 + (k - '1')));
            return Outcome::Handled;
        }
        // Only the arrows of the other Alt keys are the console's; the rest is the platform's.
        // With Ctrl also held the key is an ordinary key-down (Ctrl+Alt+F9 gives 0, 102).
        if (!e.ctrl && e.key != VKey::Left && e.key != VKey::Right) return Outcome::NotHandled;
    }
    // Without Ctrl, a braille key only adds its bit to the chord and to the keys held; nothing is
    // queued until it is released.
    if (!e.ctrl && mode_ != 0) {
        if (uint8_t bit = brailleBit(e.key)) {
            chord_ |= bit;
            held_ |= bit;
            return Outcome::Handled;
        }
    }
    // With a single free slot, the 0 would be queued without the code that follows it.
    if (queue_.count() > KeyQueue::kCapacity - 2) return Outcome::Handled;  // a whole pair must fit
    // A key missing from the table queues nothing but still counts as handled.
    for (const auto& x : kExtended) {
        if (x.key != e.key) continue;
        queue_.push(0);
        if (e.ctrl) queue_.push(x.withCtrl);
        else if (e.key == VKey::Insert && e.shift) queue_.push(254);
        else queue_.push(x.normal);
        break;
    }
    return Outcome::Handled;
}

void KeyTranslator::character(const KeyEvent& e) {
    unsigned char c = e.character;
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // Their character events would duplicate what the chords type; other characters pass through.
    if (mode_ != 0 && (c == ' ' || letter)) return;  // typed as chords in braille mode
    // Ctrl+Backspace gives 127 and Ctrl+Enter gives 10.
    if (c == 8 && e.ctrl) c = 127;
    else if (c == 13 && e.ctrl) c = 10;
    queue_.push(c);
}

KeyTranslator::Outcome KeyTranslator::keyUp(const KeyEvent& e) {
    if (mode_ == 0) return Outcome::NotHandled;
    // Any other release cancels the pending number and capital signs.
    if (e.ctrl || !(e.key == VKey::Space || isLetterKey(e.key))) {
        clearSigns();
        return Outcome::NotHandled;
    }
    held_ &= static_cast<uint8_t>(~brailleBit(e.key));
    // The chord goes out only once every held key is up, so the keys may be released in any order.
    if (held_ != 0) return Outcome::Handled;
    int ch;
    // With the space bar in the chord, the table character is cut to its low five bits: space plus
    // dot 1 gives 'a' & 31 = 1.
    if (chord_ & kSpaceBit) {
        clearSigns();
        uint8_t dots = chord_ & 63;
        ch = dots == 0 ? ' ' : (kBraille[dots] & 31);
    } else {
        ch = kBraille[chord_];
        if (mode_ == 2) ch = translateMode2(ch);
    }
    if (ch != kNoCharacter && queue_.count() <= KeyQueue::kCapacity - 1) queue_.push(static_cast<unsigned char>(ch));
    chord_ = 0;
    return Outcome::Handled;
}

// The number sign '#' makes a-i give 1-9 and j give 0 until '~'. A single '{' capitalises the next
// letter, and two in a row set caps lock. For example, '#' then 'b' gives '2'.
int KeyTranslator::translateMode2(int ch) {
    if (ch == '\'') ch = '.';
    else if (ch == 251) ch = '@';
    if (number_) {
        if (ch >= 'a' && ch <= 'i') ch = '1' + (ch - 'a');
        else if (ch == 'j') ch = '0';
        else if (ch == '~') number_ = false;
    }
    if ((capital_ || capsLock_) && ch >= 'a' && ch <= 'z') ch -= 32;
    if (ch == '#') {
        number_ = true;
        return kNoCharacter;
    }
    if (ch == '{') {
        if (capital_) capsLock_ = true;
        capital_ = true;
        return kNoCharacter;
    }
    // Any produced character ends a single capital sign.
    capital_ = false;
    return ch;
}

void KeyTranslator::mouse(const KeyEvent& e) {
    // Swallows exactly one click, the one that activated the window.
    if (ignoreNextClick_) {
        ignoreNextClick_ = false;
        return;
    }
    if (e.type == KeyEvent::Type::Wheel) {
        if (e.wheelDelta == 0) return;
        queue_.push(0);
        // The same pairs as the Up and Down keys in `kExtended`.
        queue_.push(e.wheelDelta > 0 ? 72 : 80);
        return;
    }
    switch (e.button) {
    // The left button queues 13, which ends a line in `readConsoleLine`; the middle button queues
    // F9's normal pair.
    case KeyEvent::Left: queue_.push(13); break;
    case KeyEvent::Right: queue_.push(27); break;
    case KeyEvent::Middle:
        queue_.push(0);
        queue_.push(67);
        break;
    }
}

void KeyTranslator::setBrailleMode(int mode) {
    // Mode 0 or below turns braille off, and the low tone sounds only when it was on.
    if (mode > 2) mode = 1;
    if (mode <= 0) {
        chord_ = held_ = 0;
        clearSigns();
        if (mode_ != 0) tones_->tone(100, 200);
        mode_ = 0;
        return;
    }
    // Plays even when the mode was already on; the second tone differs between mode 1 and mode 2.
    tones_->tone(800, 200);
    tones_->tone(mode == 1 ? 1600 : 400, 200);
    mode_ = mode;
}

}  // namespace oralix
