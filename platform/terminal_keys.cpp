// Terminal key decoding.
#include "platform/terminal_keys.h"

#include "base/cp1252.h"

namespace oralix {

namespace {

// For example, "ESC [ 1 ; 5 A" gives modifier 5, so m is 4, which means Ctrl; modifier 3 means
// Alt; 0 and 1 mean no modifiers.
KeyEvent keyDown(VKey key, int modifier) {
    // xterm's modifier parameter is 1 + (Shift 1, Alt 2, Ctrl 4).
    int m = modifier > 1 ? modifier - 1 : 0;
    KeyEvent e;
    e.type = KeyEvent::Type::KeyDown;
    e.key = key;
    e.shift = m & 1;
    e.alt = m & 2;
    e.ctrl = m & 4;
    return e;
}

// Holds one Windows-1252 byte, already converted from UTF-8 by decodeOne.
KeyEvent character(unsigned char c, bool ctrl = false, bool alt = false) {
    KeyEvent e;
    e.type = KeyEvent::Type::Character;
    e.character = c;
    e.ctrl = ctrl;
    e.alt = alt;
    return e;
}

// The key of "ESC [ n ~".
VKey tildeKey(int n) {
    // Numbers with no key here, such as 16 and 22, give None, and the sequence is consumed without
    // producing an event.
    switch (n) {
    case 1: case 7: return VKey::Home;
    case 2: return VKey::Insert;
    case 3: return VKey::Delete;
    case 4: case 8: return VKey::End;
    case 5: return VKey::PageUp;
    case 6: return VKey::PageDown;
    case 11: return VKey::F1;
    case 12: return VKey::F2;
    case 13: return VKey::F3;
    case 14: return VKey::F4;
    case 15: return VKey::F5;
    case 17: return VKey::F6;
    case 18: return VKey::F7;
    case 19: return VKey::F8;
    case 20: return VKey::F9;
    case 21: return VKey::F10;
    case 23: return VKey::F11;
    case 24: return VKey::F12;
    default: return VKey::None;
    }
}

// The key of a final letter ("ESC [ A", "ESC O P", "ESC [ 1 ; 5 A").
VKey letterFinalKey(char c) {
    // P-S cover both "ESC O P" and modified forms such as "ESC [ 1 ; 2 P".
    switch (c) {
    case 'A': return VKey::Up;
    case 'B': return VKey::Down;
    case 'C': return VKey::Right;
    case 'D': return VKey::Left;
    case 'H': return VKey::Home;
    case 'F': return VKey::End;
    case 'P': return VKey::F1;
    case 'Q': return VKey::F2;
    case 'R': return VKey::F3;
    case 'S': return VKey::F4;
    default: return VKey::None;
    }
}

// Length of the UTF-8 sequence a lead byte starts (1 for a byte that starts none).
size_t utf8Length(unsigned char b) {
    // Continuation bytes, C0, C1 and F5-FF start no valid sequence, so each of them is taken as
    // one byte on its own.
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 1;
}

}  // namespace

// A return of 0 from decodeOne means an incomplete sequence; it stays in pending_ until more bytes
// arrive or timeout runs.
void TerminalKeyDecoder::feed(std::string_view bytes, std::vector<KeyEvent>& out) {
    pending_.append(bytes);
    while (!pending_.empty()) {
        size_t used = decodeOne(out);
        if (used == 0) break;
        pending_.erase(0, used);
    }
}

// Runs once the wait is over: a lone ESC becomes the Esc key, any other waiting first byte (an
// unfinished UTF-8 lead) is dropped, and the rest of pending_ is decoded again.
void TerminalKeyDecoder::timeout(std::vector<KeyEvent>& out) {
    if (pending_.empty()) return;
    if (pending_[0] == '\x1B') out.push_back(character(27));
    pending_.erase(0, 1);
    feed("", out);
}

// Returns how many bytes were consumed; 0 means wait for more input.
size_t TerminalKeyDecoder::decodeOne(std::vector<KeyEvent>& out) {
    auto b = static_cast<unsigned char>(pending_[0]);
    if (b == 0x1B) return decodeEscape(out);
    if (b == 0x7F) out.push_back(character(8));               // Backspace
    else if (b == 0x08) out.push_back(character(8, true));    // Ctrl+Backspace
    else if (b == '\r') out.push_back(character(13));
    else if (b == '\n') out.push_back(character(13, true));   // Ctrl+Enter
    else if (b == 0) return 1;                                 // Ctrl+Space: no key
    else if (b < 32) out.push_back(character(b, b >= 1 && b <= 26 && b != 9));
    else if (b < 0x80) out.push_back(character(b));
    else {
        size_t n = utf8Length(b);
        // An unfinished UTF-8 sequence waits for more bytes instead of being split.
        if (pending_.size() < n) return 0;
        std::string_view seq(pending_.data(), n);
        // For example, C3 A9 ("é") becomes the single byte 0xE9. An invalid sequence passes on
        // only its lead byte, and the bytes after it are decoded on their own.
        std::string c = n > 1 && isValidUtf8(seq) ? utf8ToCp1252(seq) : std::string(1, static_cast<char>(b));
        if (n > 1 && !isValidUtf8(seq)) n = 1;
        for (char ch : c) out.push_back(character(static_cast<unsigned char>(ch)));
        return n;
    }
    return 1;
}

size_t TerminalKeyDecoder::decodeEscape(std::vector<KeyEvent>& out) {
    // ESC alone may still be the start of a sequence, so it waits for more bytes or for timeout.
    if (pending_.size() < 2) return 0;
    char second = pending_[1];
    if (second == '[' || second == 'O') {
        // "ESC [ [ A" … "ESC [ [ E": F1-F5 of the Linux console.
        if (second == '[' && pending_.size() >= 3 && pending_[2] == '[') {
            // For example, "ESC [ [ C" is F3; other letters consume all 4 bytes and produce no
            // key.
            if (pending_.size() < 4) return 0;
            char c = pending_[3];
            if (c >= 'A' && c <= 'E') out.push_back(keyDown(static_cast<VKey>(static_cast<int>(VKey::F1) + (c - 'A')), 0));
            return 4;
        }
        // At most two parameters are read. A leading ';' leaves the first at 0 and puts the digits
        // in the second; later parameters are skipped, and a value stops growing once it reaches
        // 1000 or more.
        size_t i = 2;
        int params[2] = {0, 0};
        int count = 0;
        while (i < pending_.size()) {
            char c = pending_[i];
            if (c >= '0' && c <= '9') {
                if (count == 0) count = 1;
                if (count <= 2 && params[count - 1] < 1000) params[count - 1] = params[count - 1] * 10 + (c - '0');
            } else if (c == ';') {
                count = count == 0 ? 2 : count + 1;
            } else {
                break;
            }
            ++i;
        }
        // An unfinished sequence longer than 32 bytes is dropped whole, so stray bytes cannot fill
        // pending_ forever.
        if (i >= pending_.size()) return pending_.size() > 32 ? pending_.size() : 0;  // not finished yet
        char final = pending_[i];
        // For example, "ESC [ 3 ; 5 ~" is Ctrl+Delete; "ESC [ A" has params[1] 0, so Up with no
        // modifiers.
        VKey key = final == '~' ? tildeKey(params[0]) : letterFinalKey(final);
        if (key != VKey::None) out.push_back(keyDown(key, params[1]));
        else if (final == 'Z') out.push_back(character(9));  // Shift+Tab
        return i + 1;
    }
    // Only the first ESC is consumed; the second one starts the next decode.
    if (second == '\x1B') {  // Escape pressed twice
        out.push_back(character(27));
        return 1;
    }
    // ESC and a key: that key with Alt.
    auto c = static_cast<unsigned char>(second);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        // Lowercase letters are raised to uppercase before letterKey, and modifier 3 marks the key
        // as Alt alone.
        KeyEvent e = keyDown(letterKey(static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c)), 3);
        out.push_back(e);
        return 2;
    }
    // After ESC, any other byte is decoded on its own next time, following a lone Esc.
    out.push_back(character(27));
    return 1;
}

}  // namespace oralix
