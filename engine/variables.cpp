// Named-variable lookup and reset.
#include "engine/variables.h"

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
    for (auto& s : slots_) s.clear();
}

}  // namespace oralix
