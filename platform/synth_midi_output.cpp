// FluidSynth behind the MIDI output: messages go to the synthesizer as they come, and a render
// thread keeps the stream a few blocks ahead of what it is playing.
#include "platform/synth_midi_output.h"

#include <fluidsynth.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "base/cp1252.h"

namespace oralix {

namespace {

// The one rate serves both the synthesizer's sample rate and the stream's format, so rendered
// blocks play at the speed they were made for.
constexpr int kRate = 44100;
// Each block is 512 stereo frames, so render hands the stream 512 × 2 samples × 2 bytes = 2048
// bytes per write.
constexpr int kBlockFrames = 512;  // about 12 ms
// render pauses while this many blocks are in flight: 6 × 512 = 3072 frames, about 70 ms at 44100
// Hz, which is roughly how long a sent note takes to be heard.
constexpr int kBlocksAhead = 6;    // what is written and not yet played: about 70 ms

// The synthesizer's own messages stay off standard error; the last error is kept to tell why
// an open failed.
std::mutex logLock;
// Shared by FluidSynth's logging callback and takeSynthError, always under logLock.
std::string lastSynthError;

// FluidSynth's levels run from FLUID_PANIC (most severe) upward, so only panics and errors are
// kept; each one overwrites the previous, so only the latest survives.
void keepSynthMessage(int level, const char* message, void*) {
    if (level > FLUID_ERR || !message) return;
    std::lock_guard<std::mutex> hold(logLock);
    lastSynthError = message;
}

void quietSynthLog() {
    // FluidSynth's log functions are process-wide, so they are installed once however many outputs
    // are opened, even if two opens race.
    static std::once_flag once;
    std::call_once(once, [] {
        // Every level is routed here, so none of them falls through to FluidSynth's default
        // printing.
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, keepSynthMessage, nullptr);
    });
}

// Gives " (message)" in Windows-1252, ready to append to a reason, or an empty string; clearing it
// keeps the next failure from repeating this message.
std::string takeSynthError() {
    std::lock_guard<std::mutex> hold(logLock);
    std::string text = lastSynthError.empty() ? std::string() : " (" + utf8ToCp1252(lastSynthError) + ")";
    lastSynthError.clear();
    return text;
}

// A SoundFont bank (.sf2, .sf3) is a RIFF file of the form "sfbk". Checked before the
// synthesizer is given the file: its loaders say what they dislike on standard error.
bool isSoundFontFile(const std::string& path) {
    // A file shorter than 12 bytes makes read fail, so the comparisons never run on a partial
    // header.
    char head[12] = {};
    std::ifstream file(path, std::ios::binary);
    // Bytes 0-3 must be "RIFF" and bytes 8-11 the form "sfbk"; the chunk size in bytes 4-7 is not
    // checked.
    return file.read(head, sizeof head) && std::string_view(head, 4) == "RIFF" && std::string_view(head + 8, 4) == "sfbk";
}

class SynthMidiOutput : public MidiOutput {
public:
    explicit SynthMidiOutput(std::function<std::unique_ptr<AudioOutput>()> openStream) : openStream_(std::move(openStream)) {}
    ~SynthMidiOutput() override { close(); }

    // Checks run from cheapest to costliest; every failure after the first allocation calls
    // release, so a later open starts with nothing left over.
    bool open(const std::string& soundFont, std::string& why) override {
        if (synth_) {
            why = "o sintetizador MIDI j\xE1 est\xE1 aberto";
            return false;
        }
        quietSynthLog();
        std::string font = soundFont.empty() ? systemSoundFont() : soundFont;
        if (font.empty()) {
            why = "nenhum banco de sons General MIDI instalado (instale o pacote timgm6mb-soundfont ou indique o arquivo "
                  "em FONTEDESOM, se\xE7\xE3o MIDI, das configura\xE7\xF5" "es)";
            return false;
        }
        // The error_code overload turns a filesystem error into a false result instead of an
        // exception.
        std::error_code error;
        if (!std::filesystem::is_regular_file(font, error)) {
            why = "o banco de sons " + utf8ToCp1252(font) + " n\xE3o existe";
            return false;
        }
        if (!isSoundFontFile(font)) {
            why = "o arquivo " + utf8ToCp1252(font) + " n\xE3o \xE9 um banco de sons SoundFont";
            return false;
        }
        settings_ = new_fluid_settings();
        if (settings_) {
            fluid_settings_setnum(settings_, "synth.sample-rate", kRate);
            fluid_settings_setint(settings_, "synth.chorus.active", 0);
            fluid_settings_setint(settings_, "synth.reverb.active", 0);
            // If the settings cannot be made, synth_ stays null, so the single check below covers
            // both failures.
            synth_ = new_fluid_synth(settings_);
        }
        if (!synth_) {
            why = "o sintetizador MIDI n\xE3o p\xF4" "de ser criado" + takeSynthError();
            release();
            return false;
        }
        // The 1 asks FluidSynth to reset the presets to the new bank; it returns a font id, or
        // FLUID_FAILED.
        if (fluid_synth_sfload(synth_, font.c_str(), 1) == FLUID_FAILED) {
            why = "o banco de sons " + utf8ToCp1252(font) + " n\xE3o p\xF4" "de ser lido" + takeSynthError();
            release();
            return false;
        }
        // A missing factory and a factory that returns nullptr both mean there is no device.
        stream_ = openStream_ ? openStream_() : nullptr;
        if (!stream_) {
            why = "nenhum dispositivo de som p\xF4" "de ser aberto";
            release();
            return false;
        }
        // The stream is opened at the synthesizer's rate; any nonzero code is a refusal and is
        // shown to the user.
        if (int code = stream_->open({kRate, 16, 2}); code != 0) {
            why = "o dispositivo de som n\xE3o aceitou o som do sintetizador (erro " + std::to_string(code) + ")";
            release();
            return false;
        }
        // A previous close left stopping_ true, so it is cleared before the thread starts.
        stopping_ = false;
        // The thread is started last, once synth_ and stream_ are both ready, because render uses
        // both.
        renderer_ = std::thread([this] { render(); });
        return true;
    }

    // stopping_ is set while holding lock_, so render cannot miss it between its check and its
    // wait. The join comes before release because render uses synth_ and stream_; with nothing
    // open, only release runs and finds every pointer null.
    void close() override {
        if (renderer_.joinable()) {
            {
                std::lock_guard<std::mutex> hold(lock_);
                stopping_ = true;
            }
            wake_.notify_all();
            renderer_.join();
        }
        release();
    }

    // Packed message: status in bits 0-7, data1 in bits 8-14, data2 in bits 16-22. For example,
    // 0x7F3C90 is a note on for channel 0, note 60, velocity 127.
    bool send(uint32_t message) override {
        if (!synth_) return false;
        int status = static_cast<int>(message & 0xFF);
        int data1 = static_cast<int>(message >> 8 & 0x7F), data2 = static_cast<int>(message >> 16 & 0x7F);
        int channel = status & 0x0F;
        int result = FLUID_FAILED;
        switch (status & 0xF0) {
            case 0x80: result = fluid_synth_noteoff(synth_, channel, data1); break;
            case 0x90: result = fluid_synth_noteon(synth_, channel, data1, data2); break;
            case 0xA0: result = fluid_synth_key_pressure(synth_, channel, data1, data2); break;
            case 0xB0: result = fluid_synth_cc(synth_, channel, data1, data2); break;
            case 0xC0: result = fluid_synth_program_change(synth_, channel, data1); break;
            case 0xD0: result = fluid_synth_channel_pressure(synth_, channel, data1); break;
            // data1 carries the low 7 bits and data2 the high 7. For example, data1 0 and data2
            // 0x40 give 8192, the centre.
            case 0xE0: result = fluid_synth_pitch_bend(synth_, channel, data1 | data2 << 7); break;
            case 0xF0:
                // Of the system messages only the reset means anything to a synthesizer.
                if (status == 0xFF) result = fluid_synth_system_reset(synth_);
                else result = FLUID_OK;
                break;
            // A byte below 0x80 leaves result at FLUID_FAILED, so send returns false.
            default: break;  // a data byte without a status
        }
        // A note off for a note that is not sounding is not a fault.
        if ((status & 0xF0) == 0x80 || ((status & 0xF0) == 0x90 && data2 == 0)) return true;
        return result == FLUID_OK;
    }

private:
    void render() {
        // Interleaved stereo: left samples at offset 0, right samples at offset 1, both with a
        // stride of 2, in the same buffer.
        std::vector<int16_t> block(static_cast<size_t>(kBlockFrames) * 2);
        // lock_ is released only inside wait_for, so close can set stopping_ only while render is
        // waiting, never in the middle of a block.
        std::unique_lock<std::mutex> hold(lock_);
        while (!stopping_) {
            if (stream_->blocksInFlight() >= kBlocksAhead) {
                // Nothing signals when the stream finishes a block, so the 4 ms timeout is what
                // makes the loop check blocksInFlight again; only close calls notify.
                wake_.wait_for(hold, std::chrono::milliseconds(4));
                continue;
            }
            fluid_synth_write_s16(synth_, kBlockFrames, block.data(), 0, 2, block.data(), 1, 2);
            stream_->write(reinterpret_cast<const uint8_t*>(block.data()), block.size() * sizeof(int16_t));
        }
    }

    // The stream is closed first, then the synthesizer is deleted before the settings it was made
    // from. Each pointer is nulled, so a second call finds nothing left to free.
    void release() {
        if (stream_) stream_->close();
        stream_.reset();
        if (synth_) delete_fluid_synth(synth_);
        synth_ = nullptr;
        if (settings_) delete_fluid_settings(settings_);
        settings_ = nullptr;
    }

    std::function<std::unique_ptr<AudioOutput>()> openStream_;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    std::unique_ptr<AudioOutput> stream_;
    std::thread renderer_;
    std::mutex lock_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

}  // namespace

// Returns the first path, in list order, that is a regular file, or an empty string if none is.
std::string systemSoundFont() {
    static constexpr const char* kPlaces[] = {
        "/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf3/default-GM.sf3", "/usr/share/sounds/sf2/TimGM6mb.sf2",
        "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf3/FluidR3_GM.sf3", "/usr/share/sounds/sf3/MuseScore_General.sf3",
    };
    for (const char* place : kPlaces) {
        std::error_code error;
        if (std::filesystem::is_regular_file(place, error)) return place;
    }
    return {};
}

// Only builds the object; nothing is loaded or opened until open is called.
std::unique_ptr<MidiOutput> makeSynthMidiOutput(std::function<std::unique_ptr<AudioOutput>()> openStream) {
    return std::make_unique<SynthMidiOutput>(std::move(openStream));
}

}  // namespace oralix
