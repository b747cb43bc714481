// A connection to the session's speech-dispatcher daemon (through libspeechd): texts said with
// the voice the user configured there, cancelled, and whether any is still being said (from
// the daemon's begin, end and cancel events). It never starts a daemon: with none running,
// opening fails. The sound is the daemon's own output, not this program's.
#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace oralix {

class SpeechDispatcher {
public:
    // The connection (its address from SPEECHD_ADDRESS, else the session's default); nullptr
    // with a reason when no daemon answers or one connection is open already.
    static std::unique_ptr<SpeechDispatcher> open(std::string& error);
    // What the user knows the service as: "speech-dispatcher", or "SAPI 5" on Windows, whose
    // voices answer through this same interface.
    static const char* serviceName();
    ~SpeechDispatcher();
    SpeechDispatcher(const SpeechDispatcher&) = delete;
    SpeechDispatcher& operator=(const SpeechDispatcher&) = delete;

    // The voices of the daemon's current output module, by name.
    std::vector<std::string> voices();
    bool setVoice(const std::string& name);
    bool setRate(int rate);    // -100 … 100
    bool setPitch(int pitch);  // -100 … 100
    // Queues a UTF-8 text; false when the daemon refused it.
    bool say(std::string_view utf8);
    // Drops what is being said and what waits; false when the daemon did not answer.
    bool cancel();
    // True from a say until the daemon reports the text ended or cancelled.
    bool speaking();

    // Called by the event thread of the connection.
    void ended(size_t message);

private:
    explicit SpeechDispatcher(void* connection) : connection_(connection) {}
    void* connection_;
    std::mutex lock_;
    std::set<size_t> outstanding_;  // said, not yet ended
    std::set<size_t> endedEarly_;   // ended before say had its number
};

}  // namespace oralix
