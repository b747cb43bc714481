// A carrier spoken by espeak-ng at a flat pitch, brought to the voice's rate, with each of its
// phones located on the audio.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/espeak_synthesis.h"
#include "voicecut/carrier.h"
#include "voicecut/diphone_cut.h"
#include "voicecut/resampler.h"

namespace oralix {

struct CarrierRecording {
    std::vector<int16_t> samples;  // at the voice's rate, `padding` zeros added at either end
    std::vector<PhoneSpan> spans;  // one per carrier phone, in `samples`
    size_t padding = 0;
};

// Speaks the carrier and places its phones: espeak-ng's phoneme events give the boundaries
// (to the millisecond), corrected on the resampled audio (see boundary.h). False with the reason
// when espeak-ng fails or its phonemes are not the carrier's.
bool recordCarrier(EspeakSynthesis& espeak, const Resampler& resampler, const Carrier& carrier, size_t padding,
                   CarrierRecording& out, std::string& reason);

// Speaks phoneme input and gives its samples at espeak-ng's own rate.
bool speakPhonemes(EspeakSynthesis& espeak, const std::string& input, std::vector<int16_t>& samples,
                   std::vector<EspeakEvent>& events, std::string& reason);

}  // namespace oralix
