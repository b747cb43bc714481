// The speech server the speech core talks to: it picks the server for the settings' type
// (3 the natural voice's front end, 4 speech-dispatcher, 54 and every other type espeak-ng),
// creates it on first use through the factory given for that kind, and passes every call on.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/key_wait.h"
#include "speech/failure_report.h"
#include "speech/speech_server.h"

namespace oralix {

class ServerSelector : public SpeechServer {
public:
    enum class Kind { FrontEnd, Dispatcher, Espeak };
    static constexpr int kKinds = 3;
    // A server of one kind; nullptr when it cannot be had (the factory tells why).
    using Factory = std::function<std::unique_ptr<SpeechServer>()>;

    static Kind kindOf(int type) { return type == 3 ? Kind::FrontEnd : type == 4 ? Kind::Dispatcher : Kind::Espeak; }
    // The wait after opening polls this often and at most this many times.
    static constexpr int kPollMs = 50;
    static constexpr int kMaxPolls = 200;

    // `keys` ends the wait after opening and sleeps between its polls; failures are told there.
    ServerSelector(KeyWait& keys, FailureReport& failures) : keys_(keys), failures_(failures) {}
    void setFactory(Kind kind, Factory factory) { factories_[static_cast<int>(kind)] = std::move(factory); }

    // Opens the type's server (a kind without a factory, or whose server cannot be had, fails
    // and says so), then waits until it is not busy, a key is pressed or ten seconds have passed.
    bool start(int voice, int rate, int pitch, int type) override;
    void stop() override;
    void speak(std::string_view text) override;
    bool speaking() override;
    void silence() override;
    // The opened or failed server's own notice, or the selector's sentence when none could open.
    std::string startNotice() override { return notice_; }

    // The type of the last start (5 before any).
    int type() const { return type_; }
    // The open server, nullptr when none.
    SpeechServer* current() const { return current_; }

private:
    KeyWait& keys_;
    FailureReport& failures_;
    Factory factories_[kKinds];
    std::unique_ptr<SpeechServer> made_[kKinds];
    SpeechServer* current_ = nullptr;
    int type_ = 5;
    std::string notice_;
};

}  // namespace oralix
