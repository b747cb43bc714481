// Variables: 127 text slots. Letters A-Z use slots 65-90; up to 101 named "$" variables use
// 91-191 in the order in which they were first mentioned.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace oralix {

class Variables {
public:
    static constexpr int kFirstSlot = 65;
    static constexpr int kLastSlot = 191;
    static constexpr int kFirstNamedSlot = 91;
    static constexpr int kMaxNames = kLastSlot - kFirstNamedSlot + 1;  // 101

    // Slot of a letter (either case).
    static int letterSlot(char letter) { return (letter & ~0x20) - 'A' + kFirstSlot; }
    // Slot of a named variable, entering the name when it is new; -1 when the name list is full.
    int namedSlot(std::string_view name);

    std::string& at(int slot) { return slots_[static_cast<size_t>(slot - kFirstSlot)]; }
    const std::string& at(int slot) const { return slots_[static_cast<size_t>(slot - kFirstSlot)]; }
    const std::vector<std::string>& names() const { return names_; }

    // Empties every slot and the name list.
    void reset();

private:
    std::array<std::string, kLastSlot - kFirstSlot + 1> slots_;
    std::vector<std::string> names_;  // upper-cased, in order of first mention
};

// Letters, digits and underscores may make up a variable name.
inline bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace oralix
