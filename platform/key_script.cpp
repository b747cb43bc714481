// Parsing and delivery of headless key scripts.
#include "platform/key_script.h"

#include <cstring>

#include "base/cp1252.h"
#include "base/text.h"

namespace oralix {

namespace {
struct ExtendedKey {
    const char* name;
    unsigned char normal, withCtrl;
};
constexpr ExtendedKey kExtended[] = {
    {"F1", 59, 94},    {"F2", 60, 95},     {"F3", 61, 96},    {"F4", 62, 97},   {"F5", 63, 98},
    {"F6", 64, 99},    {"F7", 65, 100},    {"F8", 66, 101},   {"F9", 67, 102},  {"F10", 68, 103},
    {"F11", 69, 104},  {"F12", 70, 105},   {"INS", 82, 255},  {"DEL", 83, 83},  {"HOME", 71, 119},
    {"END", 79, 117},  {"PGUP", 73, 132},  {"PGDN", 81, 118}, {"UP", 72, 113},  {"DOWN", 80, 114},
    {"LEFT", 75, 115}, {"RIGHT", 77, 116},
};
// Scan codes of A-Z, sent after 0 for Alt+letter.
constexpr unsigned char kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                           49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

bool keyBytes(std::string name, bool ctrl, bool shift, bool alt, std::string& out) {
    std::string upper = upperCase(name);
    auto two = [&](unsigned char code) {
        out.assign(1, '\0');
        out += static_cast<char>(code);
    };
    for (const auto& k : kExtended) {
        if (upper == k.name) {
            if (ctrl) two(k.withCtrl);
            else if (shift && upper == "INS") two(254);
            else two(k.normal);
            return true;
        }
    }
    char c;
    if (upper == "ENTER") c = ctrl ? 10 : 13;
    else if (upper == "ESC") c = 27;
    else if (upper == "TAB") c = 9;
    else if (upper == "BACKSPACE") c = ctrl ? 127 : 8;
    else if (upper == "SPACE") c = ' ';
    else {
        std::string bytes = utf8ToCp1252(name);
        if (bytes.size() != 1) return false;
        c = bytes[0];
        if (alt && isAsciiLetter(c)) return two(kLetterScan[asciiUpperChar(c) - 'A']), true;
        if (alt && isDigit(c)) return two(c == '0' ? 129 : static_cast<unsigned char>(120 + c - '1')), true;
        if (ctrl && isAsciiLetter(c)) c = static_cast<char>(asciiUpperChar(c) - 'A' + 1);
        else if (shift && c >= 'a' && c <= 'z') c = asciiUpperChar(c);
    }
    out.assign(1, c);
    return true;
}

bool parseBraced(std::string_view inner, std::vector<ScriptedKey>& keys, int64_t& pendingWait,
                 std::string& error) {
    std::string_view body = trim(inner);
    if (startsWithUpper(body, "WAIT ")) {
        auto ms = toInteger(trim(body.substr(5)));
        if (!ms || *ms < 0) {
            error = "bad wait in key script: {" + std::string(inner) + "}";
            return false;
        }
        pendingWait = (pendingWait < 0 ? 0 : pendingWait) + *ms;
        return true;
    }
    bool ctrl = false, shift = false, alt = false;
    for (;;) {
        if (startsWithUpper(body, "CTRL+") && body.size() > 5) ctrl = true, body.remove_prefix(5);
        else if (startsWithUpper(body, "SHIFT+") && body.size() > 6) shift = true, body.remove_prefix(6);
        else if (startsWithUpper(body, "ALT+") && body.size() > 4) alt = true, body.remove_prefix(4);
        else break;
    }
    ScriptedKey key;
    if (!keyBytes(std::string(body), ctrl, shift, alt, key.bytes)) {
        error = "unknown key in key script: {" + std::string(inner) + "}";
        return false;
    }
    key.waitMs = pendingWait;
    pendingWait = -1;
    keys.push_back(std::move(key));
    return true;
}
}  // namespace

bool parseKeyScript(std::string_view script, std::vector<ScriptedKey>& keys, std::string& error) {
    std::string text = utf8ToCp1252(script);
    int64_t pendingWait = -1;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '{' && i + 1 < text.size() && text[i + 1] == '{') {
            keys.push_back({"{", pendingWait});
            pendingWait = -1;
            i += 2;
        } else if (text[i] == '{') {
            size_t close = text.find('}', i + 1);
            if (close == std::string::npos) {
                error = "unclosed brace in key script";
                return false;
            }
            std::string inner = cp1252ToUtf8(std::string_view(text).substr(i + 1, close - i - 1));
            if (!parseBraced(inner, keys, pendingWait, error)) return false;
            i = close + 1;
        } else {
            keys.push_back({std::string(1, text[i]), pendingWait});
            pendingWait = -1;
            ++i;
        }
    }
    return true;
}

ScriptedKeyInput::ScriptedKeyInput(Clock& clock, std::vector<ScriptedKey> keys)
    : clock_(clock), keys_(std::move(keys)), lastDelivery_(clock.monotonicMs()) {}

void ScriptedKeyInput::deliver(std::string& bytes) {
    bytes += keys_[next_++].bytes;
    lastDelivery_ = clock_.monotonicMs();
}

void ScriptedKeyInput::poll(std::string& bytes) {
    // Timed keys arrive on their own; the others wait until the program asks for a key.
    while (next_ < keys_.size() && keys_[next_].waitMs >= 0 &&
           clock_.monotonicMs() >= lastDelivery_ + keys_[next_].waitMs)
        deliver(bytes);
}

bool ScriptedKeyInput::waitForKey(std::string& bytes) {
    if (next_ >= keys_.size()) return false;
    const ScriptedKey& key = keys_[next_];
    if (key.waitMs >= 0) {
        int64_t due = lastDelivery_ + key.waitMs;
        int64_t now = clock_.monotonicMs();
        if (due > now) clock_.sleepMs(due - now);
    }
    deliver(bytes);
    return true;
}

}  // namespace oralix
