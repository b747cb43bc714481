// Speech calls: the write-and-speak routines and the recorded stand-in for the voice.
#include "speech/speech.h"

#include "base/text.h"

namespace oralix {

void Speech::startSpeech(int speed, std::string_view promptsFolder) {
    speed_ = (speed <= 0 || speed > 5) ? 3 : speed;
    promptsFolder_.assign(promptsFolder);
    if (!promptsFolder_.empty() && promptsFolder_.back() != '\\') promptsFolder_ += '\\';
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

bool Speech::isSpeaking() {
    if (console_.keyWaiting()) stopSpeech();
    return false;
}

void Speech::waitUntilSilent() {
    while (isSpeaking()) console_.delayMs(10);
}

void Speech::stopSpeech() {}

}  // namespace oralix
