// Reading the settings of one speed.
#include "speech/speed_parameters.h"

#include "base/text.h"

namespace oralix {

SpeedParameters readSpeedParameters(const SettingsReader& settings, int speed) {
    const SpeedParameters defaults;
    SpeedParameters p;
    std::string n = decimal(speed);
    // Each key carries the speed's number: speed 3 reads CORTEFON3 in section SINTETIZADOR.
    auto text = [&](const char* key) { return settings.read("SINTETIZADOR", std::string(key) + n); };
    auto diphoneValue = [&](const char* key, int absent) {
        std::string t = text(key);
        // An absent key keeps the given default, while text that is present but not a number gives
        // 0.
        return t.empty() ? absent : toInteger(t).value_or(0);
    };
    // Unlike the diphone values, a pause that is not a number falls back to its default.
    auto pause = [&](const char* key, int fallback) { return toInteger(text(key)).value_or(fallback); };
    auto flag = [&](const char* key) {
        std::string t = text(key);
        // Only the first character counts, without regard to case: "nao" and "N" give false, "sim"
        // gives true, and empty gives false.
        return !t.empty() && upperChar(t[0]) != 'N';
    };
    // A longer database name is cut to its first 8 characters.
    p.database = text("DIFONES").substr(0, 8);
    p.cut = diphoneValue("CORTEFON", defaults.cut);
    p.overlap = diphoneValue("SOBRAFON", defaults.overlap);
    p.interWord = diphoneValue("INTERPAL", defaults.interWord);
    p.cutSpeech = flag("CORTAFALA");
    p.fastMode = flag("RAPIDINHO");
    p.periodPauseMs = pause("PAUSAPONTO", defaults.periodPauseMs);
    p.commaPauseMs = pause("PAUSAVIRG", defaults.commaPauseMs);
    p.colonPauseMs = pause("PAUSADOISPONTOS", defaults.colonPauseMs);
    return p;
}

}  // namespace oralix
