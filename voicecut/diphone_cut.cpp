/*
 * Copies one stretch of a carrier recording into a diphone record, with its boundary and pitch
 * marks counted from the stretch's start.
 */
#include "voicecut/diphone_cut.h"

#include <algorithm>

namespace oralix {

DiphoneRecord cutDiphone(std::string name, const std::vector<int16_t>& signal, const std::vector<PitchMark>& marks,
                         size_t from, size_t boundary, size_t to) {
    DiphoneRecord record;
    record.name = std::move(name);
    // An end past the signal is clamped, so the copy never reads beyond it.
    to = std::min(to, signal.size());
    if (from >= to) return record;  // empty: the writer refuses it with the reason
    record.samples.assign(signal.begin() + static_cast<long>(from), signal.begin() + static_cast<long>(to));
    // For example, from 1000 and boundary 1400 give a middle of 400; a boundary at or before
    // `from` gives 0.
    record.middle = static_cast<uint32_t>(boundary > from ? boundary - from : 0);
    for (const PitchMark& mark : marks)
        if (mark.position >= from && mark.position < to)
            record.marks.push_back({static_cast<uint32_t>(mark.position - from), mark.voiced});
    if (record.marks.empty()) record.marks.push_back({0, false});
    return record;
}

}  // namespace oralix
