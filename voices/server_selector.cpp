// Choosing, opening and passing calls to the speech server of the settings' type.
#include "voices/server_selector.h"

namespace oralix {

bool ServerSelector::start(int voice, int rate, int pitch, int type) {
    stop();
    type_ = type;
    notice_.clear();
    int kind = static_cast<int>(kindOf(type));
    if (!made_[kind]) {
        if (!factories_[kind]) {
            notice_ = "TIPOSAPI=" + std::to_string(type) +
                       ": este servidor de fala n\xE3o existe nesta vers\xE3o; a fala segue com a voz interna.";
            failures_.report("speech server " + std::to_string(kind), notice_);
            return false;
        }
        made_[kind] = factories_[kind]();
    }
    if (!made_[kind] || !made_[kind]->start(voice, rate, pitch, type)) {
        if (made_[kind]) notice_ = made_[kind]->startNotice();
        if (notice_.empty()) notice_ = "O servidor de fala n\xE3o abriu; a fala segue com a voz interna.";
        return false;
    }
    current_ = made_[kind].get();
    notice_ = current_->startNotice();
    // A server may still be busy with what opening it started; a key ends the wait.
    for (int polls = 0; polls < kMaxPolls && current_->speaking() && !keys_.keyWaiting(); ++polls) keys_.delayMs(kPollMs);
    return true;
}

void ServerSelector::stop() {
    if (current_) current_->stop();
    current_ = nullptr;
}

void ServerSelector::speak(std::string_view text) {
    if (current_) current_->speak(text);
}

bool ServerSelector::speaking() { return current_ && current_->speaking(); }

void ServerSelector::silence() {
    if (current_) current_->silence();
}

}  // namespace oralix
