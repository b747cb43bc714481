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
    // A key that is absent keeps the synthesizer's own value (cut 400, keep 0, word pause 100):
    // taking 0 for it would run the words of a sentence together. A key that is present but
    // not a number reads as 0.
    auto number = [this, &n](const char* key, int absent) {
        std::string text = env_.readSetting("SINTETIZADOR", std::string(key) + n);
        if (text.empty()) return absent;
        auto v = toInteger(text);
        return v ? *v : 0;
    };
    synth_.setDatabaseName(env_.readSetting("SINTETIZADOR", "DIFONES" + n));
    synth_.setSynthTiming(number("CORTEFON", 400), number("SOBRAFON", 0), number("INTERPAL", 100));
}

}  // namespace oralix
