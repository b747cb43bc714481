// How the speech route speaks runs of words: the text-to-phoneme translator and the diphone
// synthesizer behind one small interface, so the route does not depend on which voice is built.
#pragma once

#include <string>
#include <string_view>

namespace oralix {

class WordVoice {
public:
    virtual ~WordVoice() = default;
    // Opens the voice for the speed's parameters; 0 on success, else a positive error code.
    virtual int open() = 0;
    virtual void close() = 0;
    // Speaks a run of words (letters, blanks and bytes 128-255), already cut by the route.
    virtual void speakWords(std::string_view words) = 0;
    // The voice database name, for the start-up error report.
    virtual std::string databaseName() const = 0;
};

}  // namespace oralix
