// The speech-dispatcher server (server type 4): the voice a screen-reader user has configured
// for the session, through its daemon. Its sound is the daemon's own output: it does not go
// through the wave queue, so --audio does not record it; a key still silences it, by cancelling
// what is being said.
//
// Settings: voice 0 keeps the configured voice, voice n ≥ 1 is the n-th voice of the daemon's
// output module (beyond them, the configured one); a rate and a pitch of 0 keep the configured
// ones, others are the daemon's own scale, -100 … 100.
#pragma once

#include <memory>
#include <string_view>

#include "platform/speech_dispatcher.h"
#include "speech/failure_report.h"
#include "speech/speech_server.h"

namespace oralix {

class DispatcherServer : public SpeechServer {
public:
    explicit DispatcherServer(FailureReport& failures) : failures_(failures) {}
    // Connects (never starting a daemon): false, said once, when none answers.
    bool start(int voice, int rate, int pitch, int type) override;
    // Cancels and closes the connection.
    void stop() override;
    void speak(std::string_view text) override;
    bool speaking() override;
    void silence() override;
    std::string startNotice() override { return failure_; }

private:
    FailureReport& failures_;
    std::string failure_;  // why the last start failed
    std::unique_ptr<SpeechDispatcher> connection_;
};

}  // namespace oralix
