// The settings of one speed (SINTETIZADOR keys ending in the speed's number), read once when
// speech starts and handed from there to the voice and the wave queue: the voice's database and
// diphone values, the playback modes and the pauses of punctuation.
#pragma once

#include <string>

#include "console/settings_reader.h"

namespace oralix {

struct SpeedParameters {
    // DIFONESn, at most 8 characters; empty: the voice's own database.
    std::string database;
    // CORTEFONn, SOBRAFONn, INTERPALn. An absent key keeps the synthesizer's own value (taking 0
    // for the cut or the word pause would run the words of a sentence together); a key that is
    // present but not a number reads as 0.
    int cut = 400, overlap = 0, interWord = 100;
    // CORTAFALAn, RAPIDINHOn: not empty and not beginning with N.
    bool cutSpeech = false, fastMode = false;
    // PAUSAPONTOn, PAUSAVIRGn, PAUSADOISPONTOSn in ms; absent or not a number: the default.
    int periodPauseMs = 250, commaPauseMs = 150, colonPauseMs = 200;
};

SpeedParameters readSpeedParameters(const SettingsReader& settings, int speed);

}  // namespace oralix
