// The carrier word a diphone is recorded in: the pair with a little context on each side, so
// that each of its phones stands where Portuguese puts it (a consonant before a vowel, a glide
// after one, s2 and r2 closing a syllable), written as espeak-ng phoneme input.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "voicecut/inventory.h"

namespace oralix {

struct Carrier {
    std::vector<const VoicePhone*> phones;  // what is spoken, in order (no silence)
    size_t firstIndex = 0;             // the pair's first phone in `phones` (its second is next),
    bool startsWithPause = false;      // the pair is _-X: X is phones[0]
    bool endsWithPause = false;        // the pair is X-_: X is the last phone
    size_t stressed = 0;               // the phone carrying the stress mark
    std::string phonemeInput;          // "[[...]]" for espeak-ng
};

// The carrier of a pair; the pair _-_ has none (it is plain silence).
Carrier carrierFor(const PhonePair& pair);

}  // namespace oralix
