// The natural voice (server type 3): the Portuguese front end speaking through our synthesis
// engine, with the voice file and data files the AUREATTS settings name, its samples queued on
// the wave player like the built-in voice's, so that a key cuts them within a block.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/key_wait.h"
#include "frontend/front_end.h"
#include "frontend/letter_rules.h"
#include "psola/engine.h"
#include "psola/voice_file.h"
#include "speech/failure_report.h"
#include "speech/speech_server.h"
#include "speech/wave_queue.h"

namespace oralix {

// A file of the natural voice by its name in the settings ("c:\oxhome\aureatts\br4"): its
// bytes, or nothing with the reason.
using VoiceFileReader = std::function<std::optional<std::string>(const std::string& name, std::string& reason)>;

// The engine's eight calls over a voice file read through `read`.
class VoiceFileEngine : public frontend::SynthesisEngine {
public:
    explicit VoiceFileEngine(VoiceFileReader read) : read_(std::move(read)) {}
    int init(const std::string& voicePath) override;
    void setNoError(int on) override;
    void reset() override;
    int write(std::string_view text) override;
    int lastError() override;
    void flush() override;
    int read(int16_t* out, int capacity) override;
    void close() override;
    // Why the last init failed (empty after a good one).
    const std::string& failure() const { return failure_; }

private:
    VoiceFileReader read_;
    std::optional<VoiceFile> voice_;
    std::unique_ptr<PsolaEngine> engine_;
    std::string failure_;
};

// The wave player as the front end's output.
class WaveQueueOutput : public frontend::WaveOutput {
public:
    explicit WaveQueueOutput(WaveQueue& queue) : queue_(queue) {}
    void queueWave(std::string image) override { queue_.playWaveMemory(image); }
    bool playing() override { return queue_.waveBusy(); }
    void stop() override { queue_.waveStop(); }
    frontend::SpeechPlaybackModes speechModes() override { return {queue_.fastMode, queue_.cutSpeech}; }
    void setSpeechModes(frontend::SpeechPlaybackModes modes) override {
        queue_.fastMode = modes.fast;
        queue_.cutSpeech = modes.cutSpeech;
    }

private:
    WaveQueue& queue_;
};

// What the natural voice uses of the program.
struct NaturalVoiceServices {
    frontend::SettingLookup settings;  // keys of the settings file
    VoiceFileReader readFile;          // files by their names in the settings
    WaveQueue& queue;
    KeyWait& keys;
    FailureReport& failures;
};

class NaturalVoiceServer : public SpeechServer {
public:
    explicit NaturalVoiceServer(NaturalVoiceServices services);

    // Opens the front end with the speed and pitch settings (the voice number is not used).
    bool start(int voice, int rate, int pitch, int type) override;
    void stop() override;
    void speak(std::string_view text) override;
    bool speaking() override;
    void silence() override;
    // Why the last start failed, or the prosody file's messages when it opened all the same.
    std::string startNotice() override { return notice_; }

    // The engine lines of the last utterance (what the engine was asked to say).
    const std::vector<std::string>& lastLines() const { return frontEnd_.lastLines(); }

private:
    void fail(const std::string& text);

    NaturalVoiceServices services_;
    frontend::FrontEndRules rules_;
    VoiceFileEngine engine_;
    WaveQueueOutput output_;
    frontend::FrontEnd frontEnd_;
    std::string missingFile_, missingReason_;  // the first data file that could not be read at the last start, and why
    std::vector<std::string> messages_;  // the prosody file's messages at the last start
    std::string notice_;
};

}  // namespace oralix
