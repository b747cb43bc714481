// The speech servers on Windows until SAPI 5 comes: neither espeak-ng nor speech-dispatcher
// starts, and the caller says so once (the speech then goes on with the built-in voice).
#include "platform/espeak_synthesis.h"
#include "platform/speech_dispatcher.h"
#include "platform/win32/missing_facility.h"
#include "base/cp1252.h"

namespace oralix {

namespace {
// UTF-8, as the callers take these reasons.
std::string notYetUtf8(std::string_view what) { return cp1252ToUtf8(notYetOnWindows(what)); }
}  // namespace

EspeakSynthesis* EspeakSynthesis::instance(std::string& error) {
    error = notYetUtf8("o espeak-ng");
    return nullptr;
}
std::vector<EspeakVoiceInfo> EspeakSynthesis::voices() { return {}; }
bool EspeakSynthesis::setVoice(std::string_view) { return false; }
void EspeakSynthesis::setRate(int) {}
void EspeakSynthesis::setPitch(int) {}
void EspeakSynthesis::setRange(int) {}
EspeakSynthesis::Result EspeakSynthesis::speak(std::string_view, const Sink&, bool) { return Result::Failed; }

std::unique_ptr<SpeechDispatcher> SpeechDispatcher::open(std::string& error) {
    error = notYetUtf8("o speech-dispatcher");
    return nullptr;
}
SpeechDispatcher::~SpeechDispatcher() = default;
std::vector<std::string> SpeechDispatcher::voices() { return {}; }
bool SpeechDispatcher::setVoice(const std::string&) { return false; }
bool SpeechDispatcher::setRate(int) { return false; }
bool SpeechDispatcher::setPitch(int) { return false; }
bool SpeechDispatcher::say(std::string_view) { return false; }
bool SpeechDispatcher::cancel() { return false; }
bool SpeechDispatcher::speaking() { return false; }
void SpeechDispatcher::ended(size_t) {}

}  // namespace oralix
