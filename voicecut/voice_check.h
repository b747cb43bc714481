// The checks a built voice must pass before it is written: every sounding half of a diphone
// sounds and every silent half is silent, and the voiced marks follow the flat pitch.
#pragma once

#include <string>
#include <vector>

#include "voicecut/voice_builder.h"

namespace oralix {

struct VoiceCheck {
    size_t voicedPeriods = 0;         // intervals between neighbouring voiced marks
    size_t periodsOffPitch = 0;       // of those, more than `pitchTolerance` away from the flat period
    std::vector<std::string> silent;  // diphones with a half that should sound but does not (with its level)
    std::vector<std::string> noisy;   // diphones whose silence half is not silent (with its level)
    double pitchTolerance = 0.05;
    bool passed() const { return silent.empty() && noisy.empty(); }
};

// `pairs` and `voice.diphones` in the same order.
VoiceCheck checkVoice(const std::vector<PhonePair>& pairs, const BuiltVoice& voice);

}  // namespace oralix
