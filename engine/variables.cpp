// Named-variable lookup and reset.
#include "engine/variables.h"

#include <cstdint>

#include "base/text.h"

namespace oralix {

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
    }
    ++epoch_;
}

void Variables::setInteger(int slot, int64_t n) {
    Slot& s = slot_(slot);
    // Digits written backwards into a local buffer and copied once: loops store numbers often.
    char buf[24];
    char* end = buf + sizeof buf;
    char* p = end;
    uint64_t u = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    do {
        *--p = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (n < 0) *--p = '-';
    s.text.assign(p, static_cast<size_t>(end - p));
    if (n >= INT32_MIN && n <= INT32_MAX) {
        s.value = static_cast<int32_t>(n);
        s.state = State::Valid;
    } else {
        s.state = State::Invalid;
    }
}

void Variables::convert(Slot& s) {
    if (auto v = toInteger(s.text)) {
        s.value = *v;
        s.state = State::Valid;
    } else {
        s.state = State::Invalid;
    }
}

}  // namespace oralix
