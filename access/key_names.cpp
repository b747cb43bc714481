// The key-name table of ACIONA and the reading of its modifier prefixes.
#include "access/key_names.h"

#include <string>

#include "base/text.h"

namespace oralix {

namespace {

// A name as the table holds it, in upper case only, because parseKeyCombo upper-cases the text
// before any lookup.
struct KeyName {
    std::string_view name;
    int virtualKey;
};

// Some keys have two names here (ESC and ESCAPE are both 27, PAGEDN and NEXT both 34); letters and
// digits need no row, as a single character is its own code.
constexpr KeyName kKeyNames[] = {
    {"UP", 38},      {"DOWN", 40},     {"LEFT", 37},    {"RIGHT", 39},  {"ESCAPE", 27},   {"ESC", 27},
    {"ENTER", 13},   {"RETURN", 13},   {"BACKSPACE", 8}, {"TAB", 9},    {"INS", 45},      {"HOME", 36},
    {"DEL", 46},     {"DELETE", 46},   {"END", 35},     {"PAGEUP", 33}, {"PRIOR", 33},    {"PAGEDN", 34},
    {"NEXT", 34},    {"SNAPSHOT", 44}, {"F1", 112},     {"F2", 113},    {"F3", 114},      {"F4", 115},
    {"F5", 116},     {"F6", 117},      {"F7", 118},     {"F8", 119},    {"F9", 120},      {"F10", 121},
    {"F11", 122},    {"F12", 123},
};

constexpr int kLowestVirtualKey = 1;
constexpr int kHighestVirtualKey = 254;

// Tries the table first, then a "#" code, then a single character; text starting with "#" is never
// taken by the single-character rule, so a lone "#" is not the character #.
std::optional<int> virtualKeyOf(std::string_view key) {
    for (const KeyName& k : kKeyNames)
        if (k.name == key) return k.virtualKey;
    // Reads the first character without a size check, so the text must not be empty; parseKeyCombo
    // returns before calling with an empty rest.
    if (key[0] == '#') {
        std::optional<int32_t> code = toInteger(key.substr(1));
        if (!code || *code < kLowestVirtualKey || *code > kHighestVirtualKey) return std::nullopt;
        return *code;
    }
    if (key.size() == 1) return static_cast<unsigned char>(key[0]);
    return std::nullopt;
}

}  // namespace

std::optional<KeyCombo> parseKeyCombo(std::string_view text) {
    const std::string upper = upperCase(text);
    std::string_view rest = upper;
    KeyCombo combo;
    combo.ctrl = takeWordUpper(rest, "CTRL+");
    combo.shift = takeWordUpper(rest, "SHIFT+");
    combo.alt = takeWordUpper(rest, "ALT+");
    // Text made only of prefixes, such as "CTRL+", gives nothing here, which also keeps
    // virtualKeyOf from reading an empty name.
    if (rest.empty()) return std::nullopt;
    std::optional<int> key = virtualKeyOf(rest);
    if (!key) return std::nullopt;
    combo.virtualKey = *key;
    return combo;
}

}  // namespace oralix
