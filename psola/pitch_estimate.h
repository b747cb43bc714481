// The fundamental frequency of a stretch of samples: the normalised autocorrelation over the
// lags of the pitch range, the shortest lag whose correlation comes within 10 % of the best
// (so that a period's multiples do not win), refined by a parabola through its neighbours.
// For the engine's tests and measuring tool.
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
