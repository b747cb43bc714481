// Sample-rate conversion by a windowed-sinc low-pass (Kaiser window), evaluated at the exact
// rational positions of the output samples, so that nothing above the lower rate's Nyquist
// frequency folds back into the band.
#pragma once

#include <cstdint>
#include <vector>

namespace oralix {

class Resampler {
public:
    // Passband up to `passbandHz` (below half the lower rate), stopband from half the lower rate.
    Resampler(int inputRate, int outputRate, double passbandHz);

    // The whole signal at once; samples before the start and after the end count as zero.
    std::vector<int16_t> convert(const std::vector<int16_t>& input) const;

    int inputRate() const { return inRate_; }
    int outputRate() const { return outRate_; }

private:
    int inRate_, outRate_;
    long up_, down_;               // output sample n sits at input position n * down_ / up_
    int halfTaps_;                 // filter half-width in input samples
    std::vector<double> table_;    // up_ phases, each 2 * halfTaps_ taps
};

}  // namespace oralix
