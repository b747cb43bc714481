#include "voicecut/pitch_marks.h"

#include <algorithm>
#include <cmath>

#include "voicecut/signal_level.h"

namespace oralix {

namespace {

// Normalised autocorrelation of [from, from + length) with itself `lag` samples later.
double correlation(const std::vector<int16_t>& x, size_t from, size_t length, size_t lag) {
    double xy = 0, xx = 0, yy = 0;
    for (size_t i = from; i < from + length; ++i) {
        const double a = x[i], b = x[i + lag];
        xy += a * b;
        xx += a * a;
        yy += b * b;
    }
    if (xx <= 0 || yy <= 0) return 0;
    return xy / std::sqrt(xx * yy);
}


}  // namespace

int peakPolarity(const std::vector<int16_t>& samples) {
    int high = 0, low = 0;
    for (int16_t x : samples) {
        high = std::max(high, static_cast<int>(x));
        low = std::min(low, static_cast<int>(x));
    }
    return high >= -low ? 1 : -1;
}

std::vector<bool> voicedFrames(const std::vector<int16_t>& samples, double period, const VoicingSearch& search) {
    const size_t frames = (samples.size() + search.hop - 1) / search.hop;
    std::vector<bool> voiced(frames, false);
    if (period < 2) return voiced;
    const size_t lagLow = static_cast<size_t>(std::floor(period * 0.9));
    const size_t lagHigh = static_cast<size_t>(std::ceil(period * 1.1));
    const size_t length = static_cast<size_t>(std::ceil(period * 1.5));
    for (size_t f = 0; f < frames; ++f) {
        // A window centred on the frame, long enough for one and a half periods.
        const size_t centre = f * search.hop + search.hop / 2;
        bool forced = false;
        for (const auto& [first, last] : search.unvoiced) forced |= centre >= first && centre < last;
        if (forced) continue;
        const size_t half = (length + lagHigh) / 2;
        if (centre < half || centre - half + length + lagHigh >= samples.size()) continue;
        const size_t from = centre - half;
        if (rmsLevel(samples, from, from + length) < search.minRms) continue;
        double best = 0;
        for (size_t lag = lagLow; lag <= lagHigh; ++lag) best = std::max(best, correlation(samples, from, length, lag));
        voiced[f] = best >= search.minCorrelation;
    }
    return voiced;
}

std::vector<PitchMark> markPitch(const std::vector<int16_t>& samples, double period, const VoicingSearch& search) {
    std::vector<PitchMark> marks;
    const std::vector<bool> voiced = voicedFrames(samples, period, search);
    const size_t n = samples.size();
    size_t next = 0;  // where the next unvoiced mark may go
    size_t f = 0;
    auto addUnvoicedUpTo = [&](size_t limit) {
        for (; next < limit && next < n; next += kUnvoicedMarkStep) marks.push_back({static_cast<uint32_t>(next), false});
    };
    while (f < voiced.size()) {
        if (!voiced[f]) {
            ++f;
            continue;
        }
        size_t g = f;
        while (g < voiced.size() && voiced[g]) ++g;
        const size_t start = f * search.hop;
        const size_t end = std::min(n, g * search.hop);
        f = g;
        const int sign = search.polarity != 0 ? search.polarity
                                              : peakPolarity(std::vector<int16_t>(samples.begin() + static_cast<long>(start),
                                                                                  samples.begin() + static_cast<long>(end)));
        auto peakIn = [&](size_t from, size_t to) {
            size_t at = from;
            for (size_t i = from; i < to; ++i)
                if (sign * samples[i] > sign * samples[at]) at = i;
            return at;
        };
        const size_t periodLength = static_cast<size_t>(std::lround(period));
        size_t epoch = peakIn(start, std::min(end, start + periodLength));
        // An unvoiced mark too close before the first epoch would make a tiny period.
        addUnvoicedUpTo(epoch > kUnvoicedMarkStep / 2 ? epoch - kUnvoicedMarkStep / 2 : 0);
        while (true) {
            if (marks.empty() || marks.back().position < epoch) marks.push_back({static_cast<uint32_t>(epoch), true});
            // The next epoch is one period on, within a tenth of a period: the pitch is flat. A
            // peak off that point must be higher to win (twice as high at the window's edge), so
            // a period with two peaks of about one height does not make the marks jump between them.
            const double expected = static_cast<double>(epoch) + period;
            const double reach = period * 0.1;
            const size_t from = static_cast<size_t>(std::ceil(expected - reach));
            const size_t to = std::min(end, static_cast<size_t>(std::floor(expected + reach)) + 1);
            if (from >= to) break;
            size_t best = from;
            double bestScore = -1e300;
            for (size_t i = from; i < to; ++i) {
                const double weight = 1.0 - 0.5 * std::abs(static_cast<double>(i) - expected) / reach;
                const double value = sign * samples[i];
                const double score = value >= 0 ? value * weight : value / weight;
                if (score > bestScore) {
                    bestScore = score;
                    best = i;
                }
            }
            epoch = best;
        }
        next = marks.back().position + kUnvoicedMarkStep;
    }
    addUnvoicedUpTo(n);
    return marks;
}

}  // namespace oralix
