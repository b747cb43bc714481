#include "psola/pitch_estimate.h"

#include <cmath>
#include <vector>

namespace oralix {

PitchEstimate estimatePitch(std::span<const int16_t> samples, int sampleRate, double lowestHz, double highestHz) {
    if (sampleRate <= 0 || !(lowestHz > 0) || !(highestHz > lowestHz)) return {};
    size_t minLag = static_cast<size_t>(std::floor(sampleRate / highestHz));
    size_t maxLag = static_cast<size_t>(std::ceil(sampleRate / lowestHz));
    if (minLag < 2) minLag = 2;
    if (samples.size() < 2 * maxLag + 2) return {};
    // Correlations at lags minLag-1 .. maxLag+1, so that every candidate has two neighbours.
    size_t n = samples.size();
    std::vector<double> r(maxLag + 2, 0.0);
    for (size_t lag = minLag - 1; lag <= maxLag + 1; ++lag) {
        double xy = 0, xx = 0, yy = 0;
        for (size_t i = 0; i + lag < n; ++i) {
            double x = samples[i], y = samples[i + lag];
            xy += x * y;
            xx += x * x;
            yy += y * y;
        }
        r[lag] = xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
    }
    double best = 0;
    size_t bestLag = 0;
    for (size_t lag = minLag; lag <= maxLag; ++lag) {
        if (r[lag] > best) best = r[lag], bestLag = lag;
    }
    if (best <= 0) return {};
    // The best lag may be two or more periods (an octave error): a shorter peak nearly as good
    // that divides it wins. A shorter peak that does not divide it is a period changing within
    // the stretch, or a formant's ripple, and does not.
    // Of those, the strongest.
    size_t chosen = bestLag;
    double chosenR = 0;
    for (size_t lag = minLag; lag < bestLag; ++lag) {
        if (r[lag] < 0.9 * best || r[lag] < r[lag - 1] || r[lag] < r[lag + 1]) continue;
        double ratio = static_cast<double>(bestLag) / static_cast<double>(lag);
        if (ratio >= 1.8 && std::abs(ratio - std::round(ratio)) <= 0.06 && r[lag] > chosenR) {
            chosen = lag;
            chosenR = r[lag];
        }
    }
    double a = r[chosen - 1], b = r[chosen], c = r[chosen + 1];
    double denominator = a - 2 * b + c;
    double shift = denominator < 0 ? 0.5 * (a - c) / denominator : 0;
    return {sampleRate / (static_cast<double>(chosen) + shift), b};
}

}  // namespace oralix
