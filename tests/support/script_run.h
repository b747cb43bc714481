// Test harness: runs script text through the real interpreter with a manual clock, a key
// script, captured console output and a captured speech log.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/settings_reader.h"
#include "engine/system.h"
#include "platform/audio_output.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/key_script.h"
#include "speech/speech.h"
#include "speech/speech_log.h"
#include "speech/wave_queue.h"

namespace oralix::testing {

// Console output captured as written (Windows-1252, control bytes included).
class CapturedOutput : public ConsoleOutput {
public:
    void write(std::string_view text) override { text_.append(text); }
    void flush() override {}
    std::string text_;
};

// The manual clock of a run. A test may hook its pauses: tests that run two interpreters against
// each other hold one back there until the other has had its turn (tests/support/script_peers.h).
class RunClock : public ManualClock {
public:
    using ManualClock::ManualClock;
    void sleepMs(int64_t ms) override {
        ManualClock::sleepMs(ms);
        if (afterSleep) afterSleep();
    }
    std::function<void()> afterSleep;
};

struct ScriptResult {
    Outcome outcome = Outcome::NormalEnd;
    int line = 0;
    std::string cause;  // after a run-time error: the command and why it failed (Windows-1252)
    bool consoleClosed = false;
};

// One interpreter with fake surroundings. Script text is Windows-1252; lines are split at LF
// (a CR before it is dropped).
class ScriptRun {
public:
    // `env` gives the folders (the settings folder holds drive C:) and the locale; by default
    // those of the test process. The settings are `settingsIni` alone, without a legacy file.
    explicit ScriptRun(LocalTime start = {2026, 12, 13, 0, 10, 30, 0, 0}, std::string settingsIni = "",
                       Environment env = readEnvironment());
    // The same with settings of the test's own making (a legacy file, placeholder folders).
    ScriptRun(LocalTime start, SettingsReader settings, Environment env);

    // Sets the keys the run will receive (key-script syntax, UTF-8).
    void setKeys(std::string_view keyScript);
    // Stores the lines and runs them with runScript (no outcome report).
    ScriptResult run(std::string_view script);
    // Stores the lines and runs them with reportOutcome (the closing message or error report).
    ScriptResult runAndReport(std::string_view script);

    // The text of a variable: "x" for a letter, "$name" for a named one (empty when never named).
    std::string var(std::string_view name);
    // Console output so far (Windows-1252) and the speech log lines (UTF-8, without "\n"): the
    // speech calls, and apart from them the sound files that could not be read ("error: ...";
    // the harness plays whatever recordings the per-user drive holds).
    const std::string& output() const { return output_.text_; }
    const std::vector<std::string>& speech() const { return speech_; }
    const std::vector<std::string>& soundErrors() const { return soundErrors_; }
    // Only the texts of "speak: " lines.
    std::vector<std::string> spoken() const;

    ManualClock& clock() { return clock_; }
    // Called after every pause of the run's clock (the console's delays), on the run's thread.
    void setAfterPause(std::function<void()> hook) { clock_.afterSleep = std::move(hook); }
    System& sys() { return *sys_; }
    Interpreter& interp() { return sys_->interp; }

private:
    void storeScript(std::string_view script);

    RunClock clock_;
    std::unique_ptr<Files> files_;
    CapturedOutput output_;
    std::unique_ptr<ScriptedKeyInput> keys_;
    std::unique_ptr<Console> console_;
    std::vector<std::string> speech_, soundErrors_;
    SpeechLog log_;
    std::unique_ptr<AudioOutput> audio_;
    std::unique_ptr<WaveQueue> waves_;
    std::unique_ptr<Speech> speechLib_;
    std::unique_ptr<System> sys_;
};

}  // namespace oralix::testing
