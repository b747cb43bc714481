// Building the natural voice: every diphone of the inventory recorded in its carrier by
// espeak-ng's Brazilian voice at a flat pitch, cut centre to centre and marked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/espeak_synthesis.h"
#include "psola/voice_file.h"
#include "voicecut/inventory.h"

namespace oralix {

struct VoiceBuildSettings {
    // The Brazilian voice with a variant that has no flutter (a slow pitch wobble whose phase
    // runs on from one utterance to the next, so that a carrier would sound different after
    // other carriers), no echo and no roughness: each carrier comes out the same whatever was
    // spoken before, so a part of the voice can be rebuilt alone.
    std::string espeakVoice = "pt-br+Diogo";
    int rate = 150;              // words a minute: a little slower than espeak-ng's own 175
    int pitch = 70;              // espeak-ng's 0..100 scale (about 115 Hz); range 0 keeps it flat
    uint32_t sampleRate = kPsolaSampleRate;
    size_t pauseSamples = 480;   // the silence side of _-X and X-_ (30 ms)
};

struct BuiltVoice {
    uint32_t sampleRate = 0;
    uint32_t pitchHz = 0;        // the flat pitch, measured on the recordings
    double period = 0;           // the same, in samples (fractional)
    int polarity = 0;            // the side of the period's main peak, from the same recording
    std::vector<DiphoneRecord> diphones;  // in the order of the pairs asked for
};

// Records the pairs. False with the reason when espeak-ng cannot start or give the voice, the
// pitch cannot be measured, or carriers come out with other phonemes than they were given (all
// of them named, one a line).
bool buildVoice(EspeakSynthesis& espeak, const std::vector<PhonePair>& pairs, const VoiceBuildSettings& settings,
                BuiltVoice& voice, std::string& reason);

// The front end's list of the voice's diphones: "first second" a line (CR LF, as the other data
// files of the folder), sorted by name.
std::string diphoneListText(std::vector<PhonePair> pairs);

}  // namespace oralix
