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
    // What the user is to hear about the last start: why it failed, or what went wrong in it
    // though it opened (empty when there is nothing to say).
    virtual std::string startNotice() { return {}; }
};

}  // namespace oralix
