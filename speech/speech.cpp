// Speech calls: the write-and-speak routines and the recorded stand-in for the voice.
#include "speech/speech.h"

#include "base/text.h"

namespace oralix {

std::string Speech::readSetting(std::string_view, std::string_view) { return {}; }

void Speech::startSpeech(int speed, std::string_view promptsFolder) {
    speed_ = (speed <= 0 || speed > 5) ? 3 : speed;
    promptsFolder_.assign(promptsFolder);
    if (!promptsFolder_.empty() && promptsFolder_.back() != '\\') promptsFolder_ += '\\';
}

void Speech::shutdownSpeech() {
    waitUntilSilent();
    stopSpeech();
}

void Speech::speak(std::string_view text) {
    // A key press wins: a text spoken while a key is waiting produces no sound.
    if (console_.keyWaiting()) return;
    log_.record("speak", text);
}

void Speech::speakWrite(std::string_view text) {
    console_.writeChars(text);
    console_.flush();
    speak(text);
}

void Speech::speakWriteLine(std::string_view text) {
    speakWrite(text);
    console_.writeLineBreak();
}

void Speech::speakWriteNumber(int64_t n) {
    number_.clear();
    appendDecimal(number_, n);
    speakWrite(number_);
}

void Speech::spell(std::string_view text) {
    if (console_.keyWaiting()) return;
    log_.record("spell", text);
}

void Speech::speakChar(unsigned char code) {
    std::string n;
    appendDecimal(n, code);
    log_.record("char", n);
}

bool Speech::playPrompt(std::string_view name) {
    log_.record("prompt", name);
    return false;
}

bool Speech::promptExists(std::string_view) { return false; }

bool Speech::isSpeaking() {
    if (console_.keyWaiting()) stopSpeech();
    return false;
}

void Speech::waitServerPending() {}

void Speech::waitUntilSilent() {
    while (isSpeaking()) console_.delayMs(10);
}

void Speech::stopSpeech() {}

void Speech::playTick() { log_.record("tick"); }

void Speech::edgeTone() {
    while (console_.keyWaiting()) console_.nextKey();
    log_.record("edge");
}

unsigned char Speech::readKeyEcho() {
    unsigned char k = console_.nextKey();
    stopSpeech();
    stopSpeech();
    speakChar(k);
    return k;
}

void Speech::pauseMs(int ms) {
    for (int i = 0; i < ms / 50; ++i)
        if (!console_.keyWaiting()) console_.delayMs(50);
}

void Speech::dialTones(std::string_view) {}
void Speech::speakBattery() {}
void Speech::openLink(std::string_view) {}
void Speech::loadLowVisionSettings() {}

std::string Speech::numberToWords(uint32_t n) {
    std::string s;
    appendDecimal(s, n);
    return s;
}

void Speech::speakNumberWords(std::string_view words, bool) { speak(words); }
void Speech::speakTime(int hours, int minutes) {
    std::string s;
    appendDecimal(s, hours);
    s += ':';
    appendDecimal(s, minutes);
    speak(s);
}
void Speech::speakCurrentTime() {}
void Speech::speakDate(int, int, int) {}
void Speech::speakCurrentDate() {}

}  // namespace oralix
