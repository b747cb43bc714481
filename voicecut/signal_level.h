// The level of a stretch of samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace oralix {

// Root mean square of x[from, to); 0 for an empty stretch.
double rmsLevel(const std::vector<int16_t>& x, size_t from, size_t to);

}  // namespace oralix
