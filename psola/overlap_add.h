// Pitch-synchronous overlap-add over the phones the engine has placed. Output epochs follow
// one another by the period of the pitch curve at each period's midpoint; at each epoch the
// output time is mapped into the diphone that covers it (each half of a diphone stretched or
// compressed to its share of its phone), the source pitch mark nearest to the mapped point is
// taken, and a grain around it, windowed by a Hann rise and fall of the output periods on each
// side, is added at the epoch. Unvoiced stretches advance by the marks' 80-sample step; where
// they are stretched (under 0.9 source samples an output sample) their grains come from random
// offsets, every other one reversed, so that a stretched noise does not repeat itself into a
// buzz, and elsewhere from the mapped point itself, so that a burst stays one burst. The
// generator restarts at each utterance so that the same input gives the same samples. Where two diphones meet, at a phone's centre, grains of both are
// cross-faded. Silences (`_`, and missing diphones) are exact zeros, with 3 ms fades on each
// side; an utterance ends with a fade and nothing of it passes into the next one.
//
// The samples are a function of the input alone: a grain is placed only once everything it
// depends on is fixed, so however the input is cut and whenever it is read, the samples agree.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "psola/engine.h"

namespace oralix {

// What the synthesis reads of the engine.
struct OverlapAddInput {
    const PsolaVoice& voice;
    const std::vector<PlacedPhone>& phones;
    const PitchCurve& curve;
    const std::vector<UtteranceEnd>& utteranceEnds;  // each flushed utterance
    double fixedUntilMs = 0;                     // past the last flush: where phones and pitch are fixed
};

class OverlapAdd {
public:
    OverlapAdd() { reset(); }
    void reset();
    // Places grains until `wanted` samples are final or nothing more is fixed.
    void advance(const OverlapAddInput& in, uint64_t wanted);
    // The samples from the start that no later grain can change.
    uint64_t finalSamples() const { return final_; }
    // Copies the final samples from `from` (up to `count` of them) into `out`; the number copied.
    // Samples before `from` are dropped and cannot be taken again.
    size_t take(uint64_t from, int16_t* out, size_t count);

private:
    struct Silence {
        double from = 0, to = 0;  // samples; an empty stretch marks an utterance's end
    };
    bool step(const OverlapAddInput& in);
    void startUtterance(double atSample);
    void addGrain(const DiphoneSound& sound, double sourceAt, double epoch, double left, double right, double weight,
                  bool stretched);
    void noteSilences(const OverlapAddInput& in);
    double gainAt(uint64_t n);
    void grow(uint64_t end);

    std::vector<float> acc_;  // sums of grains from sample accBase_ on
    uint64_t accBase_ = 0;
    uint64_t final_ = 0;
    double epoch_ = 0;       // the next epoch, in samples from the start
    double lastPeriod_ = 0;  // the period before the next epoch (0 at an utterance's start)
    size_t phone_ = 0;       // the phone that holds the next epoch (or one before it)
    size_t utterance_ = 0;   // the utterance of the next epoch
    uint64_t grainCount_ = 0;
    std::mt19937 random_;
    std::vector<Silence> silences_;
    size_t silencePhones_ = 0;      // the phones whose silences are noted
    size_t silenceUtterances_ = 0;  // the utterance ends noted
    size_t silenceCursor_ = 0;
};

}  // namespace oralix
