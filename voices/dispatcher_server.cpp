// The speech-dispatcher server: connecting with the settings, speaking, cancelling.
#include "voices/dispatcher_server.h"

#include <string>
#include <vector>

#include "base/cp1252.h"

namespace oralix {

// Stops any earlier connection first, so a restart never keeps the old one alive. failure_ is
// cleared so that startNotice reports only this attempt.
bool DispatcherServer::start(int voice, int rate, int pitch, int) {
    failure_.clear();
    stop();
    std::string error;
    connection_ = SpeechDispatcher::open(error);
    if (!connection_) {
        // The error arrives in UTF-8 and is converted, because the message is in Windows-1252.
        failure_ = std::string("O ") + SpeechDispatcher::serviceName() + " n\xE3o respondeu (" + utf8ToCp1252(error) + "); a fala segue com a voz interna.";
        failures_.report("speech-dispatcher", failure_);
        return false;
    }
    // A voice beyond the daemon's list is ignored, leaving the configured voice in place.
    if (voice >= 1) {
        std::vector<std::string> voices = connection_->voices();
        if (voice <= static_cast<int>(voices.size())) connection_->setVoice(voices[voice - 1]);
    }
    if (rate != 0) connection_->setRate(rate);
    if (pitch != 0) connection_->setPitch(pitch);
    return true;
}

void DispatcherServer::stop() {
    if (!connection_) return;
    connection_->cancel();
    connection_.reset();
}

// Texts are Windows-1252 and converted to UTF-8 for the daemon. A refusal is reported, not
// returned.
void DispatcherServer::speak(std::string_view text) {
    if (!connection_) return;
    // An empty text would be refused: a space says nothing.
    if (!connection_->say(cp1252ToUtf8(text.empty() ? std::string_view(" ") : text)))
        failures_.report("speech-dispatcher text",
                         std::string("O ") + SpeechDispatcher::serviceName() + " recusou um texto; ele n\xE3o foi falado.");
}

bool DispatcherServer::speaking() { return connection_ && connection_->speaking(); }

// Unlike stop, this only cancels; the connection stays open for the next text.
void DispatcherServer::silence() {
    if (connection_) connection_->cancel();
}

}  // namespace oralix
