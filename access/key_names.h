// The key names a script writes for ACIONA ("CTRL+SHIFT+ESC", "F5", "#91", "A") and the virtual
// key and modifiers they stand for.
#pragma once

#include <optional>
#include <string_view>

namespace oralix {

struct KeyCombo {
    int virtualKey = 0;
    bool ctrl = false, shift = false, alt = false;
    bool operator==(const KeyCombo&) const = default;
};

// Upper-cases the text, takes the prefixes "CTRL+", "SHIFT+", "ALT+" (in that order only, each
// at most once), then a key name, "#" and a virtual-key code (1-254), or one character whose
// code is the virtual key. Nothing when the text is none of these.
std::optional<KeyCombo> parseKeyCombo(std::string_view text);

}  // namespace oralix
