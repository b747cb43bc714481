// The built-in voice: words are translated to phonemes and spoken by the diphone synthesizer.
#include "synth/diphone_voice.h"

#include "base/text.h"

namespace oralix {

void DiphoneVoice::speakWords(std::string_view words) {
    if (!synth_.ready()) return;
    synth_.speakPhonemes(synth_.translator().translateText(words));
}

void DiphoneVoice::loadSpeedSettings(int speed) {
    std::string n = decimal(speed);
    auto number = [this, &n](const char* key) {
        auto v = toInteger(env_.readSetting("SINTETIZADOR", std::string(key) + n));
        return v ? *v : 0;
    };
    synth_.setDatabaseName(env_.readSetting("SINTETIZADOR", "DIFONES" + n));
    synth_.setSynthTiming(number("CORTEFON"), number("SOBRAFON"), number("INTERPAL"));
}

}  // namespace oralix
