// The speech library's calls used by the interpreter: speak, write-and-speak, stop, and the
// wait for silence. Until the synthesizer and playback queue exist, speaking produces no sound:
// each call is recorded in the speech log and speech is over as soon as it is handed over.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "speech/speech_log.h"

namespace oralix {

class Speech {
public:
    Speech(Console& console, SpeechLog& log) : console_(console), log_(log) {}

    void startSpeech(int speed, std::string_view promptsFolder);
    void speak(std::string_view text);
    void speakWrite(std::string_view text);
    void speakWriteLine(std::string_view text);
    void speakWriteNumber(int64_t n);
    // Stops speech when a key is waiting; true while something is being said.
    bool isSpeaking();
    // Waits until nothing is being said; a key press ends the wait.
    void waitUntilSilent();
    void stopSpeech();

    int speed() const { return speed_; }
    const std::string& promptsFolder() const { return promptsFolder_; }

private:
    Console& console_;
    SpeechLog& log_;
    int speed_ = 3;
    std::string promptsFolder_;
    std::string number_;
};

}  // namespace oralix
