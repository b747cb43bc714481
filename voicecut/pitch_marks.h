// Pitch marks of a signal spoken at one known, flat pitch: in voiced stretches one mark per
// period at the period's main peak; in unvoiced stretches (and silence) a mark every 80
// samples, flagged unvoiced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "psola/voice_file.h"

namespace oralix {

struct VoicingSearch {
    size_t hop = 80;            // one voicing decision every 5 ms
    double minCorrelation = 0.6;  // normalised autocorrelation at the period
    double minRms = 150;        // quieter frames count as silence
    // Which way the main peak of a period points: +1 or -1 for the whole signal (so that marks
    // of different recordings fall on the same point of the glottal cycle and their periods
    // line up where diphones join), 0 to take the larger side of each voiced stretch.
    int polarity = 0;
    // Sample ranges [first, second) that are unvoiced whatever their periodicity.
    std::vector<std::pair<size_t, size_t>> unvoiced;
};

// +1 when the highest sample of the signal is larger than the lowest is deep, else -1.
int peakPolarity(const std::vector<int16_t>& samples);

// Which hop-long frames are voiced at this period.
std::vector<bool> voicedFrames(const std::vector<int16_t>& samples, double period, const VoicingSearch& search = {});

// Every mark of the signal, strictly increasing.
std::vector<PitchMark> markPitch(const std::vector<int16_t>& samples, double period, const VoicingSearch& search = {});

}  // namespace oralix
