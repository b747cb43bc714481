// The Portuguese front end's life cycle: open (voice, data files, factors), speak (text to
// queued 16 kHz speech), busy, stop and close. Everything outside the front end is handed in:
// the synthesis engine, the wave output, file reading, the letter-to-sound stage, the console's
// key test and the notice to the console window.
//
// Speaking normalises the text, cuts it into coded tokens, turns them into phonemes and the
// phonemes into engine lines, then writes the lines one by one, reading the samples that are
// ready after each, so that playback begins before the whole utterance is made. Samples are
// queued in WAVE images of up to 64000 bytes (2 s); the last one is padded to at least 256.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/abbreviations.h"
#include "frontend/diphone_list.h"
#include "frontend/front_end_settings.h"
#include "frontend/letter_rules.h"
#include "frontend/prosody.h"
#include "frontend/prosody_config.h"
#include "frontend/synthesis_engine.h"
#include "frontend/wave_output.h"

namespace oralix::frontend {

struct FrontEndHooks {
    // The text of a file, nothing when it cannot be read.
    std::function<std::optional<std::string>(const std::string& path)> readFile;
    // Loads the letter-to-sound rules and the exceptions; false when either cannot be read.
    std::function<bool(const std::string& rulesPath, const std::string& exceptionsPath)> loadRules;
    std::function<void()> freeRules;
    // The phoneme list of the coded tokens ("code|text" lines).
    std::function<std::vector<std::string>(const std::vector<std::string>& codedTokens)> phonemise;
    // Shows a message to the user (written and spoken).
    std::function<void(const std::string& message)> showMessage;
    // The console's key-pressed test.
    std::function<bool()> keyPressed;
    // Tells the console window that speech changed (after speak, busy and stop); may be empty.
    std::function<void()> notifyConsole;
    // Waits this many milliseconds (close waits for the end of speech).
    std::function<void(int ms)> sleepMs;
};

// The hooks of a front end whose data files are read by `readFile` and whose letter-to-sound
// stage is `rules` (the rules and exceptions files loaded into it, buildPhonemeList over it).
// The rest do nothing: messages are dropped, no key is ever pressed, waits return at once.
FrontEndHooks fileHooks(FrontEndRules& rules, std::function<std::optional<std::string>(const std::string& path)> readFile);

class FrontEnd {
public:
    static constexpr int kSampleRate = 16000;
    static constexpr size_t kReadSamples = 64000;
    static constexpr size_t kBlockBytes = 64000;
    static constexpr size_t kMinBlockBytes = 256;
    static constexpr int kClosePollMs = 500;

    FrontEnd(SynthesisEngine& engine, WaveOutput& output, FrontEndHooks hooks);

    // Starts the engine with the voice file and loads the data files, in the order rules and
    // exceptions, abbreviations, prosody, diphones; the first failure ends the start (false).
    // Then sets the factors of the speed and pitch settings.
    bool open(const FrontEndPaths& paths, int speed, int pitch);
    // Speaks one utterance; false when the front end is not open or the engine refused a line
    // or failed to give samples (what it could make is still queued).
    bool speak(std::string_view text);
    // Whether speech is still playing; a waiting key stops it first and the answer is false.
    bool busy();
    void stop();
    // Waits while busy, stops, frees the data and closes the engine.
    void close();

    bool isOpen() const { return open_; }
    ProsodyFactors factors() const { return factors_; }
    // The engine lines of the last utterance spoken.
    const std::vector<std::string>& lastLines() const { return lastLines_; }

private:
    bool start(const FrontEndPaths& paths);
    bool writeLines(const std::vector<std::string>& lines);
    bool readReady(std::string& block);
    void queueBlock(std::string& block);
    void release();
    void notifyConsole();

    SynthesisEngine& engine_;
    WaveOutput& output_;
    FrontEndHooks hooks_;
    bool open_ = false;
    bool engineStarted_ = false;
    AbbreviationTable abbreviations_;
    ProsodyConfig prosody_;
    DiphoneList diphones_;
    ProsodyFactors factors_;
    std::vector<int16_t> readBuffer_;
    std::vector<std::string> lastLines_;
};

}  // namespace oralix::frontend
