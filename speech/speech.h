// The speech library: every sound the system makes to talk to its user goes through here.
// Speak a text, write-and-speak, spell, one character, named prompts, the tick and edge tone,
// numbers and times, waits for silence that a key press always ends.
//
// Until the sound path is complete the calls are recorded in the speech log and produce no
// sound; the interface is the one the rest of the program builds on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "speech/speech_log.h"

namespace oralix {

// Colours and magnification of the line editor's enlarged echo (BAIXAVISAO settings).
struct LowVisionSettings {
    int magnification = 0;  // 0 = off, else 1-10
    int textColour = 14;
    int backgroundColour = 6;
    int cursorColour = 3;
};

class Speech {
public:
    Speech(Console& console, SpeechLog& log) : console_(console), log_(log) {}

    // A value of the settings file with the folder placeholders expanded.
    std::string readSetting(std::string_view section, std::string_view key);
    void startSpeech(int speed, std::string_view promptsFolder);
    void shutdownSpeech();

    void speak(std::string_view text);
    void speakWrite(std::string_view text);
    void speakWriteLine(std::string_view text);
    void speakWriteNumber(int64_t n);
    void spell(std::string_view text);
    void speakChar(unsigned char code);
    // Plays a recorded prompt ("_NAME" from the letters folder, others from the prompts folder)
    // and waits for its end; false when it cannot be played.
    bool playPrompt(std::string_view name);
    bool promptExists(std::string_view name);
    // Stops speech when a key is waiting; true while something is being said.
    bool isSpeaking();
    void waitServerPending();
    // Waits until nothing is being said; a key press ends the wait.
    void waitUntilSilent();
    void stopSpeech();
    void playTick();
    // Signals a refused action: drops waiting keys, plays the edge tone and waits.
    void edgeTone();
    // Reads a key (waiting if needed), stops speech and speaks the key.
    unsigned char readKeyEcho();
    void pauseMs(int ms);
    void dialTones(std::string_view text);
    void speakBattery();
    // Opens the link or file named in the text with the program the settings name for it.
    void openLink(std::string_view text);
    void loadLowVisionSettings();

    // Numbers and times in recorded words.
    static std::string numberToWords(uint32_t n);
    void speakNumberWords(std::string_view words, bool feminine);
    void speakTime(int hours, int minutes);
    void speakCurrentTime();
    void speakDate(int day, int month, int year);
    void speakCurrentDate();

    int speed() const { return speed_; }
    // True when a speech server speaks whole texts (false: the built-in route reads word by word).
    bool serverActive() const { return serverActive_; }
    const std::string& promptsFolder() const { return promptsFolder_; }
    const LowVisionSettings& lowVision() const { return lowVision_; }
    // The line editor's echo of typed characters (toggled there with F4).
    bool echoTyped = true;

private:
    Console& console_;
    SpeechLog& log_;
    int speed_ = 3;
    bool serverActive_ = false;
    std::string promptsFolder_;
    std::string number_;
    LowVisionSettings lowVision_;
};

}  // namespace oralix
