// Emptying a line's record.
#include "engine/line_cache.h"

namespace oralix {

void LineCache::empty(LineInfo& li, uint64_t generation) {
    // With remembering off, the record is emptied again on its next use.
    li.generation = remembering_ ? generation : ~uint64_t{0};
    li.dispatchKnown = false;
    li.openingWord = {};
    li.endKind = {};
    li.values.clear();
    li.form = {};
}

}  // namespace oralix
