/*
 * Computes the root-mean-square level of samples in [from, to), clamping the end to the vector's
 * size.
 */
#include "voicecut/signal_level.h"

#include <cmath>

namespace oralix {

double rmsLevel(const std::vector<int16_t>& x, size_t from, size_t to) {
    if (to > x.size()) to = x.size();
    if (to <= from) return 0;
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(x[i]) * x[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

}  // namespace oralix
