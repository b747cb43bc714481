// A speech library over a letters folder of small made-up recordings: every file played, every
// recording read for a number and the tick and edge tone are noted in order, and the speech log
// is captured (the lines of files that could not be read apart).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/wave_file.h"
#include "console/console.h"
#include "console/settings_reader.h"
#include "platform/audio_output.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/key_script.h"
#include "speech/speech.h"
#include "speech/wave_queue.h"
#include "tests/support/script_run.h"
#include "tests/support/temp_home.h"

namespace oralix::testing {

namespace fs = std::filesystem;

// The samples of a made-up recording: 300 bytes of a value that tells the file apart.
inline char sampleOf(const std::string& name) {
    unsigned h = 7;
    for (char c : name) h = h * 31 + static_cast<unsigned char>(c);
    return static_cast<char>(1 + h % 100);  // never 128
}

// Notes the sound files opened for playing ("_65") and the word recordings read ("w:_um").
class TrackingFiles : public Files {
public:
    explicit TrackingFiles(std::vector<std::string>& events) : events_(events), real_(makeSystemFiles()) {}
    bool readFile(const std::string& path, std::string& out, std::string& error) override {
        if (path.ends_with(".wav")) events_.push_back("w:" + fs::path(path).stem().string());
        return real_->readFile(path, out, error);
    }
    bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string& error) override {
        return real_->writeFileAtomic(path, bytes, error);
    }
    std::unique_ptr<AppendFile> createForAppend(const std::string& path, std::string& error) override {
        return real_->createForAppend(path, error);
    }
    bool fileExists(const std::string& path) override { return real_->fileExists(path); }
    std::unique_ptr<ReadFile> openForReading(const std::string& path) override {
        auto f = real_->openForReading(path);
        if (f) events_.push_back(fs::path(path).stem().string());
        return f;
    }

private:
    std::vector<std::string>& events_;
    std::unique_ptr<Files> real_;
};

// A device that keeps every block and notes the tick and the edge tone when they arrive.
class NotingDevice : public AudioOutput {
public:
    explicit NotingDevice(std::vector<std::string>& events) : events_(events) {}
    int open(const WaveFormat& f) override {
        format = f;
        return 0;
    }
    void close() override {}
    bool write(const uint8_t* s, size_t n) override {
        std::string block(reinterpret_cast<const char*>(s), n);
        if (n == 256 && isTick(block)) events_.push_back("tick");
        if (n == 512 && static_cast<uint8_t>(block[4]) == 64 && static_cast<uint8_t>(block[1]) == 112) events_.push_back("edge");
        samples += block;
        return true;
    }
    int blocksInFlight() override { return 0; }
    void reset() override {}
    // 64 samples of noise at or above the middle, then silence.
    static bool isTick(const std::string& block) {
        bool noise = false;
        for (size_t i = 0; i < 64; ++i) {
            auto s = static_cast<uint8_t>(block[i]);
            if (s < 128 || s > 187) return false;
            noise |= s != 128;
        }
        return noise && block.substr(64).find_first_not_of('\x80') == std::string::npos;
    }
    WaveFormat format;
    std::string samples;

private:
    std::vector<std::string>& events_;
};

class SpeechFixture : public ::testing::Test {
protected:
    SpeechFixture() : keys(clock, {}), console(out, keys, clock), files(events), device(events), queue(device, console, files) {
        dir = oralix::testing::makeTempFolder("oralix-speech-");
        letters = (dir / "letras").string();
        fs::create_directories(letters);
    }
    ~SpeechFixture() override { fs::remove_all(dir); }

    // A recording of the letters folder.
    void record(const std::string& name) {
        std::string samples(300, sampleOf(name));
        std::ofstream(letters + "/" + name + ".wav", std::ios::binary) << pcmWaveHeader(11025, 8, 1, 300) + samples;
    }
    void recordAll(std::initializer_list<const char*> names) {
        for (const char* n : names) record(n);
    }
    // Character sounds for every code from 32 to 126, and the prompts of the speech route.
    void recordCharacters() {
        for (int c = 32; c < 127; ++c) record("_" + std::to_string(c));
        recordAll({"_unknown", "_zero", "_MENOS", "_FON9", "_um", "_uma", "_dois", "_duas", "_tres", "_sete", "_seis", "_vinte",
                   "_trinta", "_e", "_mil", "_dezeset", "_dezesse", "_cento", "_hora", "_horas", "_minuto", "_minutos",
                   "_primeir", "_de", "_treze", "_Domingo", "_Terca", "_Dezembr", "_Feverei", "_cem", "_SEMBAT", "_SEMENER"});
    }

    // Starts the speech library with the letters folder and the extra settings.
    void start(const std::string& ini = "") {
        startKeepingLog(ini);
        events.clear();
        lines.clear();
        errors.clear();
    }

    // Starts the speech library with the letters folder, the extra settings and the voice
    // (none: the letters); what the start played and logged is kept.
    void startKeepingLog(const std::string& ini = "", WordVoice* voice = nullptr) {
        settings = SettingsReader(Settings("[TRADUTOR]\nDIRLETRAS=" + letters + "\n" + ini), Settings(), "/opt/prog",
                                  "/home/u/.config/oralix");
        speech = std::make_unique<Speech>(console, log, queue, files);
        speech->useSettings(settings);
        if (voice) speech->setWordVoice(*voice);
        speech->startSpeech(0, (dir / "prompts").string());
    }

    // What one call to speak played.
    std::vector<std::string> spoken(std::string_view text) {
        events.clear();
        speech->speak(text);
        return events;
    }

    fs::path dir;
    std::string letters;
    ManualClock clock;
    ScriptedKeyInput keys;
    CapturedOutput out;
    Console console;
    std::vector<std::string> events, lines;
    TrackingFiles files;
    NotingDevice device;
    WaveQueue queue;
    // Lines of the speech log: the speech calls, and apart from them the files that could not
    // be read ("error: ...").
    std::vector<std::string> errors;
    SpeechLog log{[this](std::string_view line) {
        std::string_view l = line.substr(0, line.size() - 1);
        (l.starts_with("error: ") ? errors : lines).emplace_back(l);
    }};
    SettingsReader settings;
    std::unique_ptr<Speech> speech;
};

using Events = std::vector<std::string>;

}  // namespace oralix::testing
