// Cutting one diphone out of a marked carrier recording: from the centre of its first phone
// to the centre of its second, with the pitch marks that fall inside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "psola/voice_file.h"

namespace oralix {

// Where a phone lies in a recording, in samples: [start, end).
struct PhoneSpan {
    size_t start = 0;
    size_t end = 0;
    size_t centre() const { return start + (end - start) / 2; }
};

// The samples [from, to) of `signal`, the first phone ending at `boundary` (from < boundary <
// to <= signal size) and the marks in [from, to) counted from `from`. A stretch without any mark
// (possible only when it is shorter than a mark step) gets one unvoiced mark at its start.
DiphoneRecord cutDiphone(std::string name, const std::vector<int16_t>& signal, const std::vector<PitchMark>& marks,
                         size_t from, size_t boundary, size_t to);

}  // namespace oralix
