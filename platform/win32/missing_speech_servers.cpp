// espeak-ng on Windows: it does not start, and the caller says so once (the speech then goes on
// with the built-in voice). The dispatcher's interface is SAPI 5's there (sapi_voice.cpp).
#include "platform/espeak_synthesis.h"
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

}  // namespace oralix
