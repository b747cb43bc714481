// The built-in voice: words are translated to phonemes and spoken by the diphone synthesizer.
#include "synth/diphone_voice.h"

namespace oralix {

void DiphoneVoice::speakWords(std::string_view words) {
    if (!synth_.ready()) return;
    synth_.speakPhonemes(synth_.translator().translateText(words));
}

int DiphoneVoice::open(const SpeedParameters& speed) {
    synth_.setDatabaseName(speed.database);
    synth_.setSynthTiming(speed.cut, speed.overlap, speed.interWord);
    return synth_.start();
}

}  // namespace oralix
