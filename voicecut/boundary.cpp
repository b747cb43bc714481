#include "voicecut/boundary.h"

#include <cmath>

#include "voicecut/signal_level.h"

namespace oralix {

namespace {

// Energy of samples [from, to) through a table of running sums.
double energy(const std::vector<double>& sums, size_t from, size_t to) { return sums[to] - sums[from]; }

}  // namespace

size_t correctBoundary(const std::vector<int16_t>& samples, size_t position, const BoundarySearch& search) {
    const size_t n = samples.size();
    if (n == 0) return 0;
    if (position > n) position = n;
    std::vector<double> sums(n + 1, 0.0);
    for (size_t i = 0; i < n; ++i) sums[i + 1] = sums[i] + static_cast<double>(samples[i]) * samples[i];

    size_t best = position;
    double bestChange = search.minChangeDb;
    const size_t from = position > search.reach ? position - search.reach : 0;
    for (size_t p = from; p <= position + search.reach; ++p) {
        if (p < search.window || p + search.window > n) continue;
        const double before = energy(sums, p - search.window, p) / search.window + 1.0;
        const double after = energy(sums, p, p + search.window) / search.window + 1.0;
        const double change = std::abs(10.0 * std::log10(after / before));
        // Ties go to the position nearer the reported one (the scan meets the nearer side first
        // only on one side, so the distance decides).
        const size_t distance = p > position ? p - position : position - p;
        const size_t bestDistance = best > position ? best - position : position - best;
        if (change > bestChange + 1e-9 || (std::abs(change - bestChange) <= 1e-9 && best != position && distance < bestDistance)) {
            bestChange = change;
            best = p;
        }
    }

    // The nearest rising zero crossing: the sample where the signal goes from below zero to zero or above.
    for (size_t d = 0; d <= search.zeroReach; ++d) {
        for (int side : {-1, 1}) {
            if (d == 0 && side == 1) continue;
            const long p = static_cast<long>(best) + side * static_cast<long>(d);
            if (p < 1 || p >= static_cast<long>(n)) continue;
            if (samples[static_cast<size_t>(p) - 1] < 0 && samples[static_cast<size_t>(p)] >= 0) return static_cast<size_t>(p);
        }
    }
    return best;
}

size_t silenceStart(const std::vector<int16_t>& samples, size_t position, size_t limit) {
    // Silence: a millisecond whose level is below 20 (-64 dB from full scale); a voiced
    // stop's closure hums well above that and stays with the sound before it.
    constexpr size_t kStep = 16;
    constexpr double kSilent = 20;
    constexpr size_t kLead = 80;  // the burst may start up to 5 ms before the reported place
    if (position > samples.size()) position = samples.size();
    auto silentBefore = [&](size_t p) { return p >= limit + kStep && rmsLevel(samples, p - kStep, p) < kSilent; };
    size_t p = position;
    while (!silentBefore(p) && p + kLead > position && p >= limit + kStep) p -= 1;
    if (!silentBefore(p)) return position;
    while (silentBefore(p)) p -= kStep;
    return p;
}

}  // namespace oralix
