// Named-variable lookup and reset.
#include "engine/variables.h"

#include <cstdint>

#include "base/text.h"

namespace oralix {

// Looks the name up without regard to case against the upper-cased list, so the slot is 91 plus
// the name's index. The first new name gets 91 and the 101st gets 191; any later new name gets -1
// and is not entered.
int Variables::namedSlot(std::string_view name) {
    for (size_t i = 0; i < names_.size(); ++i)
        if (equalsUpper(name, names_[i])) return kFirstNamedSlot + static_cast<int>(i);
    if (static_cast<int>(names_.size()) >= kMaxNames) return -1;
    names_.push_back(upperCase(name));
    return kFirstNamedSlot + static_cast<int>(names_.size()) - 1;
}

void Variables::reset() {
    names_.clear();
    for (auto& s : slots_) {
        s.text.clear();
        s.state = State::Unknown;
        s.textStale = false;
    }
    ++epoch_;
}

void Variables::setInteger(int slot, int64_t n) {
    Slot& s = slot_(slot);
    // A value outside int32 cannot be kept in `value`, so it is kept only as its decimal text
    // (3000000000, say) and marked Invalid, so integer() gives nullopt for it.
    if (n >= INT32_MIN && n <= INT32_MAX) {
        s.value = static_cast<int32_t>(n);
        s.state = State::Valid;
        // The decimal text is written later, by text(), and only when it is read.
        s.textStale = true;
    } else {
        s.text.clear();
        appendDecimal(s.text, n);
        s.state = State::Invalid;
        s.textStale = false;
    }
}

void Variables::writeDecimal(Slot& s) {
    s.text.clear();
    appendDecimal(s.text, s.value);
    s.textStale = false;
}

void Variables::convert(Slot& s) {
    // Either outcome is remembered, so integer() parses a non-numeric text only once until setText
    // changes it.
    if (auto v = toInteger(s.text)) {
        s.value = *v;
        s.state = State::Valid;
    } else {
        s.state = State::Invalid;
    }
}

}  // namespace oralix
