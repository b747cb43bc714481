// Measures the engine's output against its input: per phone the requested and produced
// duration, at each pitch target the requested pitch and the one measured on the samples
// (voiced phones only), clipped samples and whether the silences are silent. Shared by the
// engine's tests and the psola_check tool.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "psola/engine.h"

namespace oralix {

// Writes `input` whole, flushes and reads every sample (in reads of `readSize`).
std::vector<int16_t> synthesizeAll(PsolaEngine& engine, std::string_view input, size_t readSize = 4096);

struct PhoneCheck {
    std::string name;
    double requestedMs = 0, producedMs = 0;
    bool outside = false;  // off by more than max(15 ms, 10 %)
};

// The pitch is measured over up to 40 ms centred on the target, kept inside the voiced phones
// around it; it is compared with the mean of the requested curve over the same stretch (the
// target itself where the curve is flat), so that a window reaching along a glide is fair.
struct TargetCheck {
    size_t phone = 0;  // index in the phones
    double ms = 0;     // from the start
    double requestedHz = 0;
    double expectedHz = 0;  // the curve's mean over the measured stretch (by period)
    double measuredHz = 0;
    bool measured = false;  // false when the voiced stretch is too short to measure
    bool glide = false;     // the curve changes by more than 1 Hz in the 10 ms around it
    bool outside = false;   // off by more than max(3 Hz, 2 %), or 5 % on a glide
};

struct SynthesisCheck {
    std::vector<PhoneCheck> phones;
    std::vector<TargetCheck> targets;  // those of voiced phones
    size_t phonesOutside = 0, targetsOutside = 0, targetsUnmeasured = 0;
    double worstDurationMs = 0, worstPitchHz = 0;
    size_t clippedSamples = 0;     // at +-32767 or below
    bool silencesSilent = true;    // every sample of every `_` phone is 0
    bool lengthMatches = true;     // as many samples as the durations make
};

// `samples` are all that `engine` made of its input since its last reset.
SynthesisCheck checkSynthesis(const PsolaEngine& engine, const PsolaVoice& voice, std::span<const int16_t> samples);

// A phone is voiced when most marks of the second half of the diphone into it are voiced.
bool phoneIsVoiced(const PlacedPhone& phone, const PsolaVoice& voice);

}  // namespace oralix
