// Variables: 127 text slots. Letters A-Z use slots 65-90; up to 101 named "$" variables use
// 91-191 in the order in which they were first mentioned.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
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

    const std::string& text(int slot) {
        Slot& s = slot_(slot);
        if (s.textStale) writeDecimal(s);
        return s.text;
    }
    void setText(int slot, std::string_view value) {
        Slot& s = slot_(slot);
        s.text.assign(value);
        s.state = State::Unknown;
        s.textStale = false;
    }
    // Gives the variable the decimal text of n.
    void setInteger(int slot, int64_t n);
    // The variable's text converted with toInteger; the conversion is remembered until the
    // text changes, so loops over numeric variables do not parse their texts again and again.
    std::optional<int32_t> integer(int slot) {
        Slot& s = slot_(slot);
        if (s.state == State::Unknown) convert(s);
        if (s.state == State::Valid) return s.value;
        return std::nullopt;
    }
    const std::vector<std::string>& names() const { return names_; }
    // Changes whenever the variables are reset, so that anything remembered about slots and
    // names (compiled expressions) knows it is stale.
    uint64_t epoch() const { return epoch_; }

    // Empties every slot and the name list.
    void reset();

private:
    enum class State : uint8_t { Unknown, Valid, Invalid };
    // A variable given a whole number keeps the number and writes its decimal text only when the
    // text is read: arithmetic loops then never format numbers they only compute with.
    struct Slot {
        std::string text;
        int32_t value = 0;
        State state = State::Unknown;
        bool textStale = false;  // text is behind value (state is Valid)
    };
    Slot& slot_(int slot) { return slots_[static_cast<size_t>(slot - kFirstSlot)]; }
    const Slot& slot_(int slot) const { return slots_[static_cast<size_t>(slot - kFirstSlot)]; }
    static void convert(Slot& s);
    static void writeDecimal(Slot& s);

    std::array<Slot, kLastSlot - kFirstSlot + 1> slots_;
    std::vector<std::string> names_;  // upper-cased, in order of first mention
    uint64_t epoch_ = 0;
};

// Letters, digits and underscores may make up a variable name.
inline bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace oralix
