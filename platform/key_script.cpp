// Parsing and delivery of headless key scripts.
#include "platform/key_script.h"

#include <algorithm>
#include <cstring>

#include "base/cp1252.h"
#include "base/text.h"

namespace oralix {

namespace {
struct NamedKey {
    const char* name;
    VKey key;
};
// Names that only press a key; ENTER, ESC, TAB, BACKSPACE and SPACE are handled in keyEvents
// because they also type a character.
constexpr NamedKey kNamed[] = {
    {"F1", VKey::F1},     {"F2", VKey::F2},     {"F3", VKey::F3},       {"F4", VKey::F4},
    {"F5", VKey::F5},     {"F6", VKey::F6},     {"F7", VKey::F7},       {"F8", VKey::F8},
    {"F9", VKey::F9},     {"F10", VKey::F10},   {"F11", VKey::F11},     {"F12", VKey::F12},
    {"INS", VKey::Insert}, {"DEL", VKey::Delete}, {"HOME", VKey::Home}, {"END", VKey::End},
    {"PGUP", VKey::PageUp}, {"PGDN", VKey::PageDown}, {"UP", VKey::Up}, {"DOWN", VKey::Down},
    {"LEFT", VKey::Left}, {"RIGHT", VKey::Right}, {"BREAK", VKey::Cancel},
};

KeyEvent event(KeyEvent::Type type, VKey key, bool ctrl, bool shift, bool alt, unsigned char c = 0) {
    KeyEvent e;
    e.type = type;
    e.key = key;
    e.ctrl = ctrl;
    e.shift = shift;
    e.alt = alt;
    e.character = c;
    return e;
}

// A key pressed and released, with the character it types (if any) in between, as a keyboard
// reports it.
void press(std::vector<KeyEvent>& out, VKey key, bool ctrl, bool shift, bool alt, int character) {
    out.push_back(event(KeyEvent::Type::KeyDown, key, ctrl, shift, alt));
    // A negative character means the key types nothing, so only key down and key up are pushed.
    if (character >= 0) out.push_back(event(KeyEvent::Type::Character, VKey::None, ctrl, shift, alt, static_cast<unsigned char>(character)));
    out.push_back(event(KeyEvent::Type::KeyUp, key, ctrl, shift, alt));
}

// The events of one key: a named key ("F1", "Enter") or one character, with modifiers.
bool keyEvents(const std::string& name, bool ctrl, bool shift, bool alt, std::vector<KeyEvent>& out) {
    // Names match case-insensitively: "enter" and "ENTER" are the same key.
    std::string upper = upperCase(name);
    for (const auto& k : kNamed)
        if (upper == k.name) return press(out, k.key, ctrl, shift, alt, -1), true;
    if (upper == "ENTER") return press(out, VKey::Other, ctrl, shift, alt, 13), true;
    if (upper == "ESC") return press(out, VKey::Other, ctrl, shift, alt, 27), true;
    if (upper == "TAB") return press(out, VKey::Other, ctrl, shift, alt, 9), true;
    if (upper == "BACKSPACE") return press(out, VKey::Other, ctrl, shift, alt, 8), true;
    if (upper == "SPACE") return press(out, VKey::Space, ctrl, shift, alt, ' '), true;
    // Anything else must convert to exactly one Windows-1252 byte; a name like "Foo" is three
    // bytes and is rejected.
    std::string bytes = utf8ToCp1252(name);
    if (bytes.size() != 1) return false;
    auto c = static_cast<unsigned char>(bytes[0]);
    bool letter = isAsciiLetter(static_cast<char>(c));
    // Letters and digits press their upper-case code, so 'a' and 'A' both press key 'A'.
    VKey key = letter || isDigit(static_cast<char>(c)) ? letterKey(asciiUpperChar(static_cast<char>(c)))
               : c == ' '                              ? VKey::Space
                                                       : VKey::Other;
    int character = c;
    // Ctrl with a letter types its control code, e.g. Ctrl+C gives 'C' - 'A' + 1 = 3; Shift turns
    // 'a' (97) into 65; other characters type themselves.
    if (alt) character = -1;  // Alt keys type no character
    else if (ctrl && letter) character = asciiUpperChar(static_cast<char>(c)) - 'A' + 1;
    else if (shift && c >= 'a' && c <= 'z') character = c - 32;
    press(out, key, ctrl, shift, alt, character);
    return true;
}

bool parseBraced(std::string_view inner, std::vector<ScriptedKey>& keys, int64_t& pendingWait,
                 std::string& error) {
    std::string_view body = trim(inner);
    // A wait makes no key; it adds to the pending wait, so {wait 200}{wait 300} gives the next key
    // 500 ms.
    if (startsWithUpper(body, "WAIT ")) {
        auto ms = toInteger(trim(body.substr(5)));
        if (!ms || *ms < 0) {
            error = "espera inválida no roteiro de teclas: {" + std::string(inner) + "}";
            return false;
        }
        // -1 means no wait is pending, so the sum starts from 0.
        pendingWait = (pendingWait < 0 ? 0 : pendingWait) + *ms;
        return true;
    }
    bool ctrl = false, shift = false, alt = false;
    // Modifiers come in any order; the size checks keep a key after the plus, so {Ctrl++} is Ctrl
    // with '+', while {Ctrl+} is an unknown key.
    for (;;) {
        if (startsWithUpper(body, "CTRL+") && body.size() > 5) ctrl = true, body.remove_prefix(5);
        else if (startsWithUpper(body, "SHIFT+") && body.size() > 6) shift = true, body.remove_prefix(6);
        else if (startsWithUpper(body, "ALT+") && body.size() > 4) alt = true, body.remove_prefix(4);
        else break;
    }
    ScriptedKey key;
    if (!keyEvents(std::string(body), ctrl, shift, alt, key.events)) {
        error = "tecla desconhecida no roteiro de teclas: {" + std::string(inner) + "}";
        return false;
    }
    // The pending wait belongs only to this key and is then cleared.
    key.waitMs = pendingWait;
    pendingWait = -1;
    keys.push_back(std::move(key));
    return true;
}
}  // namespace

bool parseKeyScript(std::string_view script, std::vector<ScriptedKey>& keys, std::string& error) {
    // After conversion each character is one byte, so the loop steps byte by byte; braced text
    // goes back to UTF-8 because keyEvents expects UTF-8 names.
    std::string text = utf8ToCp1252(script);
    int64_t pendingWait = -1;
    for (size_t i = 0; i < text.size();) {
        // "{{" types a literal brace.
        if (text[i] == '{' && i + 1 < text.size() && text[i + 1] == '{') {
            ScriptedKey key;
            keyEvents("{", false, false, false, key.events);
            key.waitMs = pendingWait;
            keys.push_back(std::move(key));
            pendingWait = -1;
            i += 2;
        } else if (text[i] == '{') {
            // The first '}' closes the key; there is no nesting.
            size_t close = text.find('}', i + 1);
            if (close == std::string::npos) {
                error = "chave \"{\" sem \"}\" no roteiro de teclas";
                return false;
            }
            std::string inner = cp1252ToUtf8(std::string_view(text).substr(i + 1, close - i - 1));
            if (!parseBraced(inner, keys, pendingWait, error)) return false;
            i = close + 1;
        } else {
            ScriptedKey key;
            // The result is ignored: a plain character is taken as typed.
            keyEvents(cp1252ToUtf8(std::string_view(text).substr(i, 1)), false, false, false, key.events);
            key.waitMs = pendingWait;
            keys.push_back(std::move(key));
            pendingWait = -1;
            ++i;
        }
    }
    return true;
}

// A leading {wait} counts from when this input is built.
ScriptedKeyInput::ScriptedKeyInput(Clock& clock, std::vector<ScriptedKey> keys)
    : clock_(clock), keys_(std::move(keys)), lastDelivery_(clock.monotonicMs()) {}

void ScriptedKeyInput::deliver(std::vector<KeyEvent>& events) {
    // Callers check next_ against the key count before calling.
    const auto& key = keys_[next_++].events;
    events.insert(events.end(), key.begin(), key.end());
    lastDelivery_ = clock_.monotonicMs();
}

void ScriptedKeyInput::poll(std::vector<KeyEvent>& events) {
    // Timed keys arrive on their own; the others wait until the program asks for a key.
    while (next_ < keys_.size() && keys_[next_].waitMs >= 0 &&
           clock_.monotonicMs() >= lastDelivery_ + keys_[next_].waitMs)
        deliver(events);
}

bool ScriptedKeyInput::waitForKey(std::vector<KeyEvent>& events) {
    if (next_ >= keys_.size()) {
        // Only waitForKey marks the script as run out.
        ranOut_ = true;
        return false;
    }
    const ScriptedKey& key = keys_[next_];
    if (key.waitMs >= 0) {
        int64_t due = lastDelivery_ + key.waitMs;
        int64_t now = clock_.monotonicMs();
        // A timed key makes the wait sleep until its time; an untimed key comes at once.
        if (due > now) clock_.sleepMs(due - now);
    }
    deliver(events);
    return true;
}

bool ScriptedKeyInput::waitForKeyFor(std::vector<KeyEvent>& events, int timeoutMs) {
    if (next_ >= keys_.size()) {
        // Returns true with no events after the timeout, so the caller looks at the other source.
        clock_.sleepMs(timeoutMs);
        return true;
    }
    const ScriptedKey& key = keys_[next_];
    if (key.waitMs >= 0) {
        int64_t due = lastDelivery_ + key.waitMs;
        int64_t now = clock_.monotonicMs();
        if (due > now) {
            clock_.sleepMs(std::min<int64_t>(due - now, timeoutMs));
            // The timeout passed first: nothing is delivered, and the key is tried again on the
            // next call.
            if (clock_.monotonicMs() < due) return true;
        }
    }
    deliver(events);
    return true;
}

}  // namespace oralix
