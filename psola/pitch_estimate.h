// The fundamental frequency of a stretch of samples: the normalised autocorrelation over the
// lags of the pitch range, the best lag unless a shorter peak within 10 % of it divides it (so
// that a period's multiples do not win, while a nearby ripple of a formant does not either),
// refined by a parabola through its neighbours. For the engine's tests and measuring tools.
#pragma once

#include <cstdint>
#include <span>

namespace oralix {

struct PitchEstimate {
    double hertz = 0;     // 0 when the stretch is too short or silent
    double strength = 0;  // the normalised correlation at the period found, up to 1
};

PitchEstimate estimatePitch(std::span<const int16_t> samples, int sampleRate, double lowestHz = 50, double highestHz = 500);

}  // namespace oralix
