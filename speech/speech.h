// The speech library: every sound the system makes to talk to its user goes through here.
// Speak a text, write-and-speak, spell, one character, named prompts, the tick and edge tone,
// numbers and times, waits for silence that a key press always ends.
//
// Each call the program makes is also recorded in the speech log ("speak: TEXT", "spell: TEXT",
// "char: CODE", "prompt: NAME", "tick", "edge"); the pieces a call plays itself are not logged
// again.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/settings_reader.h"
#include "platform/drive_map.h"
#include "platform/files.h"
#include "speech/failure_report.h"
#include "speech/letter_voice.h"
#include "speech/speech_log.h"
#include "speech/speech_server.h"
#include "speech/speed_parameters.h"
#include "speech/wave_queue.h"
#include "speech/word_voice.h"

namespace oralix {

class Speech {
public:
    Speech(Console& console, SpeechLog& log, WaveQueue& queue, Files& files);
    Speech(const Speech&) = delete;
    Speech& operator=(const Speech&) = delete;

    // The voice that speaks runs of words (until one is set: the letters, one by one).
    void setWordVoice(WordVoice& voice) { voice_ = &voice; }
    // The speech server used when the settings ask for one (none: the built-in route).
    void setSpeechServer(SpeechServer* server) { server_ = server; }
    // The settings reader that every setting of speech is read through when speech starts (it
    // must outlive this; until one is set, every key is absent). Its legacy choice is made by
    // startSpeech.
    void useSettings(SettingsReader& settings) { settings_ = &settings; }
    // How folder names of the settings ("c:\oxhome\som\letras") become host paths (until
    // one is set, names on a drive reach nothing).
    void setDriveMap(const DriveMap& drives) { drives_ = &drives; }

    // Reads LEGADO and the speed's settings, opens the voice (a voice that fails ends the
    // program after telling why) and the speech server the settings ask for.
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
    // Queues an in-memory wave and waits until it has been heard (or a key cut it short).
    void playWaveAndWait(std::string_view wave);
    // The recorded sound of a character, not logged: for voices that spell.
    void playCharacterSound(unsigned char code);
    void stopSpeech();
    void playTick();
    // Signals a refused action: drops waiting keys, plays the edge tone and waits.
    void edgeTone();
    // Reads a key (waiting if needed), stops speech and speaks the key.
    unsigned char readKeyEcho();
    void pauseMs(int ms);
    void dialTones(std::string_view text);
    void speakBattery();

    // Numbers and times in recorded words.
    static std::string numberToWords(uint32_t n);
    void speakNumberWords(std::string_view words, bool feminine);
    void speakTime(int hours, int minutes);
    void speakCurrentTime();
    void speakDate(int day, int month, int year);
    void speakCurrentDate();
    static int dayOfWeek(int day, int month, int year);

    int speed() const { return speed_; }
    const std::string& promptsFolder() const { return promptsFolder_; }
    const std::string& lettersFolder() const { return lettersFolder_; }
    const SpeedParameters& speedParameters() const { return params_; }
    bool serverActive() const { return serverActive_; }
    const std::string& tickWave() const { return tick_; }
    const std::string& edgeWave() const { return edge_; }
    Console& console() { return console_; }
    WaveQueue& waveQueue() { return queue_; }
    // Where files that cannot be read are told (the program sets its standard-error sink).
    FailureReport& failures() { return failures_; }
    // A key of the settings, read as speech reads its own.
    std::string setting(std::string_view section, std::string_view key) const { return settings_->read(section, key); }
    // The host path of a name of the settings ("c:\oxhome\som\letras").
    std::string hostPath(std::string_view name) const { return drives_->settingPath(name); }
    // Where power status is read (tests point it at a folder of their own).
    std::string powerSupplyFolder = "/sys/class/power_supply";
    // The line editor's echo of typed characters (toggled there with F4).
    bool echoTyped = true;

private:
    // Counts nested calls, so that only the outermost one is logged.
    class Call {
    public:
        explicit Call(Speech& s) : s_(s), outer_(s.depth_++ == 0) {}
        ~Call() { --s_.depth_; }
        bool outer() const { return outer_; }

    private:
        Speech& s_;
        bool outer_;
    };

    void loadSpeedParameters();
    std::string characterSoundPath(unsigned char code);
    bool playNamed(std::string_view name);
    // Plays a sound file through the queue; a file that cannot be read is reported.
    int playSoundFile(const std::string& hostPath);
    // Tells a missing letters folder once, on standard error, in the log and aloud.
    void reportMissingLetters();
    // Reports a voice that did not open (written, spelled from the letters, logged) and ends
    // the program with VoiceCannotStart once the user has pressed Enter.
    [[noreturn]] void voiceFailed(int error);
    void playRecordedWords(std::string_view words, bool feminine);
    void punctuation(std::string_view rest);
    void sayNumberRun(std::string_view digits);

    Console& console_;
    SpeechLog& log_;
    FailureReport failures_{log_};
    WaveQueue& queue_;
    Files& files_;
    SettingsReader ownSettings_;
    SettingsReader* settings_ = &ownSettings_;
    LetterVoice letters_{*this};
    WordVoice* voice_ = &letters_;
    SpeechServer* server_ = nullptr;
    DriveMap ownDrives_{std::string(), std::string()};
    const DriveMap* drives_ = &ownDrives_;

    bool serverActive_ = false;
    int serverType_ = 5;
    bool serverPending_ = true;
    bool stop_ = false;
    int depth_ = 0;
    int speed_ = 3;
    SpeedParameters params_;
    std::string promptsFolder_;
    std::string lettersFolder_ = "c:\\oxhome\\som\\letras\\";
    std::string number_;
    std::string tick_, edge_;
};

}  // namespace oralix
