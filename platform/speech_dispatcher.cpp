// libspeechd: the connection, its events and the calls the dispatcher server uses.
#include "platform/speech_dispatcher.h"

#include <libspeechd.h>

#include <algorithm>
#include <cstdlib>

namespace oralix {

namespace {

// The events carry no user data: they reach the one open connection through this.
std::mutex openLock;
// At most one SpeechDispatcher exists at a time: open refuses a second while this is set, and the
// destructor clears it.
SpeechDispatcher* openConnection = nullptr;

// Serves both end and cancel events. Holding openLock stops the destructor from clearing the
// pointer while an event is being delivered.
void onEnd(size_t message, size_t, SPDNotificationType) {
    std::lock_guard<std::mutex> hold(openLock);
    if (openConnection) openConnection->ended(message);
}

SPDConnection* spd(void* c) { return static_cast<SPDConnection*>(c); }

}  // namespace

const char* SpeechDispatcher::serviceName() { return "speech-dispatcher"; }

std::unique_ptr<SpeechDispatcher> SpeechDispatcher::open(std::string& error) {
    std::lock_guard<std::mutex> hold(openLock);
    if (openConnection) {
        error = "a connection is open already";
        return nullptr;
    }
    char* reason = nullptr;
    // In threaded mode the callbacks run on libspeechd's own thread, which is why each shared set
    // and pointer is locked.
    SPDConnection* c = spd_open2("oralix", "speech", nullptr, SPD_MODE_THREADED, nullptr, 0, &reason);
    if (!c) {
        error = reason ? reason : "no daemon answered";
        // reason is freed on both paths; std::free of a null pointer does nothing.
        std::free(reason);
        return nullptr;
    }
    std::free(reason);
    // The callbacks are set before notifications are switched on, so no event arrives without a
    // handler.
    c->callback_end = onEnd;
    c->callback_cancel = onEnd;
    if (spd_set_notification_on(c, SPD_END) != 0 || spd_set_notification_on(c, SPD_CANCEL) != 0) {
        spd_close(c);
        error = "the daemon refused to report when texts end";
        return nullptr;
    }
    std::unique_ptr<SpeechDispatcher> d(new SpeechDispatcher(c));
    // openLock has been held since the check above, so two opens at the same time cannot both
    // register.
    openConnection = d.get();
    return d;
}

SpeechDispatcher::~SpeechDispatcher() {
    // Closing ends the event thread; only then can no event reach this object.
    spd_close(spd(connection_));
    std::lock_guard<std::mutex> hold(openLock);
    openConnection = nullptr;
}

std::vector<std::string> SpeechDispatcher::voices() {
    std::vector<std::string> names;
    SPDVoice** list = spd_list_synthesis_voices(spd(connection_));
    if (!list) return names;
    for (SPDVoice** v = list; *v; ++v)
        if ((*v)->name) names.emplace_back((*v)->name);
    free_spd_voices(list);
    return names;
}

bool SpeechDispatcher::setVoice(const std::string& name) { return spd_set_synthesis_voice(spd(connection_), name.c_str()) == 0; }

// Values outside -100 to 100 are clamped, so 150 is sent as 100.
bool SpeechDispatcher::setRate(int rate) { return spd_set_voice_rate(spd(connection_), std::clamp(rate, -100, 100)) == 0; }

bool SpeechDispatcher::setPitch(int pitch) { return spd_set_voice_pitch(spd(connection_), std::clamp(pitch, -100, 100)) == 0; }

bool SpeechDispatcher::say(std::string_view utf8) {
    std::string text(utf8);
    int message = spd_say(spd(connection_), SPD_TEXT, text.c_str());
    if (message < 0) return false;
    std::lock_guard<std::mutex> hold(lock_);
    auto id = static_cast<size_t>(message);
    // The end event can arrive on the event thread before spd_say returns the id. Such an id is
    // waiting in endedEarly_ and is removed here instead of being counted as outstanding.
    if (endedEarly_.erase(id) == 0) outstanding_.insert(id);
    return true;
}

bool SpeechDispatcher::cancel() {
    bool answered = spd_cancel(spd(connection_)) == 0;
    std::lock_guard<std::mutex> hold(lock_);
    // Both sets are emptied whatever the daemon answered, so speaking() reports false at once.
    outstanding_.clear();
    endedEarly_.clear();
    return answered;
}

bool SpeechDispatcher::speaking() {
    std::lock_guard<std::mutex> hold(lock_);
    return !outstanding_.empty();
}

void SpeechDispatcher::ended(size_t message) {
    std::lock_guard<std::mutex> hold(lock_);
    // The counterpart of say: an id not yet outstanding is kept in endedEarly_ until say records
    // it.
    if (outstanding_.erase(message) == 0) endedEarly_.insert(message);
}

}  // namespace oralix
