// A speech server that takes whole texts (an external voice): started with voice, rate, pitch
// and type, told to speak and to be silent, asked whether it is still speaking.
#pragma once

#include <string>
#include <string_view>

namespace oralix {

class SpeechServer {
public:
    virtual ~SpeechServer() = default;
    // True when the server started and can speak.
    virtual bool start(int voice, int rate, int pitch, int type) = 0;
    virtual void stop() = 0;
    // Hands over a text and returns at once.
    virtual void speak(std::string_view text) = 0;
    virtual bool speaking() = 0;
    virtual void silence() = 0;
    // Why the last start failed, a sentence for the user (empty when there is nothing to say).
    virtual std::string failureText() { return {}; }
};

}  // namespace oralix
