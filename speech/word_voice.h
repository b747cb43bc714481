// How the speech route speaks runs of words: the text-to-phoneme translator and the diphone
// synthesizer behind one small interface, so the route does not depend on which voice is built.
#pragma once

#include <string>
#include <string_view>

#include "speech/speed_parameters.h"

namespace oralix {

class WordVoice {
public:
    virtual ~WordVoice() = default;
    // Opens the voice with the speed's parameters (database and diphone values); 0 on success,
    // else a positive error code. The voice hands what it says to the speech core to be played.
    virtual int open(const SpeedParameters& speed) = 0;
    virtual void close() = 0;
    // Speaks a run of words (letters, blanks and bytes 128-255), already cut by the route.
    virtual void speakWords(std::string_view words) = 0;
    // The voice database name, for the start-up error report.
    virtual std::string databaseName() const = 0;
    // Why the last open failed, naming the file or folder (Windows-1252); empty when unknown.
    virtual std::string startFailure() const { return {}; }
};

}  // namespace oralix
