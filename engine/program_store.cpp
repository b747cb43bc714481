// Storing program lines.
#include "engine/program_store.h"

namespace oralix {

bool ProgramStore::storeLine(std::string_view text, int n) {
    // Slot 0 of lines_ is never used, so 1..kMaxLines index it directly.
    if (n < 1 || n > kMaxLines) return false;
    lines_[static_cast<size_t>(n)].assign(text);
    setCount(n);
    return true;
}

}  // namespace oralix
