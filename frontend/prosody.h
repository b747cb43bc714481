// The front end's prosody: the phoneme list of an utterance (marker lines ";code|word",
// phoneme lines with their stress and syllable marks, pauses, and an empty line after each
// word) made into the synthesis engine's lines "name milliseconds [position hertz]...".
//
// Durations come from the prosody file's table, lengthened to 145 % from the stressed syllable
// on (until the next syllable mark or the end of the word), shortened before the stress in long
// words (80 % for words of 13 letters or more, 90 % for 9 or more), then scaled by the duration
// factor. Pitch targets come from the word's three-digit intonation code: the first digit at the
// middle of the word's first phoneme, the second at 80 % of the stressed phoneme, the third at
// the middle of the word's last phoneme; each digit selects a percentage of the base pitch. A
// phoneme whose diphone from the one before it is not in the voice gets a short silence (or a
// glide "y" when the voice has the diphone into it) in between.
#pragma once

#include <string>
#include <vector>

#include "frontend/diphone_list.h"
#include "frontend/prosody_config.h"

namespace oralix::frontend {

struct ProsodyFactors {
    double pitch = 1.0;     // scales every pitch target
    double duration = 1.0;  // scales every duration
};

// The factors of the speech settings: pitch (setting + 11) / 11; duration 0.8 - speed / 15,
// never below 0.1 (a faster speed would make every phone vanish).
double pitchFactorFor(int pitchSetting);
double durationFactorFor(int speedSetting);

std::vector<std::string> engineLines(const std::vector<std::string>& phonemeList, const ProsodyConfig& config,
                                     const DiphoneList& diphones, ProsodyFactors factors);

}  // namespace oralix::frontend
