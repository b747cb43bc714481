#include "voicecut/resampler.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace oralix {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The modified Bessel function of order zero, by its power series.
double besselI0(double x) {
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 60; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
        if (term < sum * 1e-17) break;
    }
    return sum;
}

}  // namespace

Resampler::Resampler(int inputRate, int outputRate, double passbandHz) : inRate_(inputRate), outRate_(outputRate) {
    const long g = std::gcd(inputRate, outputRate);
    up_ = outputRate / g;
    down_ = inputRate / g;
    const double nyquist = std::min(inputRate, outputRate) / 2.0;
    // Cut-off in the middle of the transition band, which ends at the lower Nyquist frequency.
    const double cutoff = (passbandHz + nyquist) / 2.0 / inputRate;  // cycles per input sample
    const double transition = (nyquist - passbandHz) / inputRate;
    // Kaiser's estimate for about 90 dB of stopband attenuation.
    const double attenuation = 90.0;
    const double beta = 0.1102 * (attenuation - 8.7);
    halfTaps_ = static_cast<int>(std::ceil((attenuation - 8.0) / (2.285 * 2.0 * kPi * transition) / 2.0)) + 1;
    const double norm = besselI0(beta);
    table_.assign(static_cast<size_t>(up_) * 2 * halfTaps_, 0.0);
    for (long phase = 0; phase < up_; ++phase) {
        // The output sample lies `frac` input samples after the input sample `base`.
        const double frac = static_cast<double>(phase) / static_cast<double>(up_);
        double sum = 0;
        for (int k = 0; k < 2 * halfTaps_; ++k) {
            const double u = (k - halfTaps_ + 1) - frac;  // tap position minus output position
            const double r = u / halfTaps_;
            const double window = std::abs(r) >= 1.0 ? 0.0 : besselI0(beta * std::sqrt(1.0 - r * r)) / norm;
            const double x = 2.0 * cutoff * u;
            const double sinc = x == 0.0 ? 1.0 : std::sin(kPi * x) / (kPi * x);
            const double tap = 2.0 * cutoff * sinc * window;
            table_[static_cast<size_t>(phase) * 2 * halfTaps_ + k] = tap;
            sum += tap;
        }
        // Unit gain at 0 Hz for every phase, so a constant stays constant.
        for (int k = 0; k < 2 * halfTaps_; ++k) table_[static_cast<size_t>(phase) * 2 * halfTaps_ + k] /= sum;
    }
}

std::vector<int16_t> Resampler::convert(const std::vector<int16_t>& input) const {
    const long inCount = static_cast<long>(input.size());
    const long outCount = (inCount * up_ + down_ - 1) / down_;
    std::vector<int16_t> out(static_cast<size_t>(std::max(0L, outCount)));
    for (long n = 0; n < outCount; ++n) {
        const long position = n * down_;
        const long base = position / up_;
        const long phase = position % up_;
        const double* taps = &table_[static_cast<size_t>(phase) * 2 * halfTaps_];
        double acc = 0;
        for (int k = 0; k < 2 * halfTaps_; ++k) {
            const long i = base + k - halfTaps_ + 1;
            if (i >= 0 && i < inCount) acc += taps[k] * input[static_cast<size_t>(i)];
        }
        out[static_cast<size_t>(n)] = static_cast<int16_t>(std::clamp(std::lround(acc), -32768L, 32767L));
    }
    return out;
}

}  // namespace oralix
