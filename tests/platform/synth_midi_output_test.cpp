// The FluidSynth output on its own: why it does not open (no bank file, a file that is not a
// bank, no sound device), and the notes it renders into its stream once open.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include "platform/synth_midi_output.h"
#include "tests/support/temp_home.h"

namespace oralix::testing {
namespace {

// A stream that lets the renderer write only the blocks the test asks for, and keeps them.
class SynthCaptureStream : public AudioOutput {
public:
    int open(const WaveFormat& f) override {
        format = f;
        return 0;
    }
    void close() override {}
    // length counts bytes, and each sample takes two of them, so length / 2 samples are kept. The
    // notify wakes a take() that is waiting for its allowance.
    bool write(const uint8_t* samples, size_t length) override {
        std::lock_guard<std::mutex> hold(lock_);
        const auto* s = reinterpret_cast<const int16_t*>(samples);
        samples_.insert(samples_.end(), s, s + length / 2);
        ++written_;
        changed_.notify_all();
        return true;
    }
    int blocksInFlight() override {
        std::lock_guard<std::mutex> hold(lock_);
        // Once the allowed count is reached the stream reports a full queue of 100 blocks, and
        // before that an empty one. This is the only way the stream holds back the writer.
        return written_ >= allowed_ ? 100 : 0;
    }
    void reset() override {}
    // Lets `blocks` more be written and waits for them; the samples written since the last call.
    std::vector<int16_t> take(int blocks) {
        // The allowance is counted from the blocks written so far: with 8 written, take(40) waits
        // until 48 have been written or 20 seconds pass. The swap returns every sample written
        // since the last take, including any written before this call.
        std::unique_lock<std::mutex> hold(lock_);
        allowed_ = written_ + blocks;
        changed_.wait_for(hold, std::chrono::seconds(20), [&] { return written_ >= allowed_; });
        std::vector<int16_t> out;
        out.swap(samples_);
        return out;
    }

    WaveFormat format;

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<int16_t> samples_;
    int written_ = 0, allowed_ = 0;
};

double synthLevel(const std::vector<int16_t>& s) {
    // The root mean square of the samples, divided by 32768, so full scale is about 1.0. An empty
    // vector gives 0. For example, samples all at ±3277 give about 0.1.
    double sum = 0;
    for (int16_t v : s) sum += double(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / double(s.size())) / 32768.0;
}

TEST(SynthMidiOutput, SaysWhyItCannotOpen) {
    TempHome home;
    std::string notABank = (home.dir() / "texto.sf2").string();
    // The file begins with a RIFF header but is not a bank, so the open must refuse it because of
    // its contents, not because it is missing.
    std::ofstream(notABank) << "RIFF....WAVEfmt ";
    struct Case {
        std::string font;
        bool device;
        std::string why;
    } cases[] = {
        {(home.dir() / "nada.sf2").string(), true, "nada.sf2 n\xE3o existe"},
        {notABank, true, "texto.sf2 n\xE3o \xE9 um banco de sons SoundFont"},
        {"", false, "nenhum dispositivo de som"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        // The factory returns null in the row without a device, which stands for no sound device
        // being available.
        auto midi = makeSynthMidiOutput([&]() -> std::unique_ptr<AudioOutput> {
            if (!c.device) return nullptr;
            return std::make_unique<SynthCaptureStream>();
        });
        std::string why;
        EXPECT_FALSE(midi->open(c.font, why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        // After a failed open, send refuses anything.
        EXPECT_FALSE(midi->send(packMidiMessage(0x90, 60, 100))) << "nothing is open";
    }
}

TEST(SynthMidiOutput, RendersTheNotesItIsSentIntoItsStream) {
    if (systemSoundFont().empty()) GTEST_SKIP() << "no General MIDI bank installed (scripts/setup installs one)";
    SynthCaptureStream* stream = nullptr;
    // A raw pointer to the stream is kept for the test, while ownership passes to the MIDI output
    // through the factory.
    auto midi = makeSynthMidiOutput([&] {
        auto s = std::make_unique<SynthCaptureStream>();
        stream = s.get();
        return s;
    });
    std::string why;
    ASSERT_TRUE(midi->open("", why)) << why;
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->format, (WaveFormat{44100, 16, 2}));
    EXPECT_FALSE(midi->open("", why)) << "open once";

    EXPECT_LT(synthLevel(stream->take(8)), 1e-4) << "silence before any note";
    // A lone 0xFF byte must be accepted like any other message.
    EXPECT_TRUE(midi->send(0xFF));
    EXPECT_TRUE(midi->send(packMidiMessage(0xC0, 73)));
    EXPECT_TRUE(midi->send(packMidiMessage(0x90, 69, 110)));
    EXPECT_GT(synthLevel(stream->take(40)), 0.01) << "the note sounds";
    EXPECT_TRUE(midi->send(packMidiMessage(0x90, 69, 0)));
    EXPECT_TRUE(midi->send(packMidiMessage(0x80, 50, 0))) << "a note off for a silent note is no fault";
    // These 120 blocks are thrown away so that the note's release tail has died out before the
    // silence check.
    stream->take(120);  // the release
    EXPECT_LT(synthLevel(stream->take(8)), 1e-3) << "silent again after the note off";

    midi->close();
    EXPECT_FALSE(midi->send(packMidiMessage(0x90, 69, 110)));
    ASSERT_TRUE(midi->open("", why)) << "opens again after closing: " << why;
}

}  // namespace
}  // namespace oralix::testing
