// The wave playback queue against a recording device: block sizes and padding, file pieces,
// chunk skipping, format changes, the speed modes and keys that cut playback short.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/wave_file.h"
#include "console/console.h"
#include "platform/key_script.h"
#include "speech/wave_queue.h"

namespace oralix {
namespace {

namespace fs = std::filesystem;

// Stands in for the sound card: each opened format and each written block is recorded, and
// `playing` is what the queue sees as blocks still in flight, so a test can keep the device busy
// and count the resets that clear it.
struct FakeDevice : AudioOutput {
    int open(const WaveFormat& f) override {
        opened.push_back(f);
        return 0;
    }
    void close() override {}
    bool write(const uint8_t* s, size_t n) override {
        blocks.emplace_back(reinterpret_cast<const char*>(s), n);
        return true;
    }
    int blocksInFlight() override { return playing; }
    void reset() override {
        ++resets;
        playing = 0;
    }
    std::vector<WaveFormat> opened;
    std::vector<std::string> blocks;
    int playing = 0;  // > 0: the device is still playing that many blocks
    int resets = 0;
};

// Builds a canonical PCM RIFF file in little-endian order: 12 bytes of RIFF header, a 16-byte fmt
// chunk, then `extraChunk` as given and the data chunk. Without `extraChunk`, the data chunk
// header sits at bytes 36..43 and the samples start at 44. The RIFF size counts everything after
// its own field, "WAVE" included.
std::string wave(int rate, int bits, int channels, const std::string& data, const std::string& extraChunk = "") {
    auto u32 = [](uint32_t v) { return std::string{char(v & 255), char(v >> 8 & 255), char(v >> 16 & 255), char(v >> 24 & 255)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v & 255), char(v >> 8)}; };
    std::string fmt = u16(1) + u16(static_cast<uint16_t>(channels)) + u32(static_cast<uint32_t>(rate)) +
                      u32(static_cast<uint32_t>(rate * channels * bits / 8)) + u16(static_cast<uint16_t>(channels * bits / 8)) +
                      u16(static_cast<uint16_t>(bits));
    std::string body = "WAVEfmt " + u32(16) + fmt + extraChunk + "data" + u32(static_cast<uint32_t>(data.size())) + data;
    return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
}

class Queue : public ::testing::Test {
protected:
    // Members are built in declaration order, so the clock, keys, console, files and device must
    // stay declared above `q`, which takes all of them. mkdtemp replaces the XXXXXX of the
    // template in place.
    Queue() : keys(clock, {}), out(makeNullOutput()), console(*out, keys, clock), files(makeSystemFiles()), q(device, console, *files) {
        std::string tmpl = (fs::temp_directory_path() / "oralix-wave-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
    }
    ~Queue() override { fs::remove_all(dir); }
    std::string write(const std::string& name, const std::string& bytes) {
        fs::create_directories((dir / name).parent_path());
        std::ofstream((dir / name).string(), std::ios::binary) << bytes;
        return (dir / name).string();
    }

    ManualClock clock;
    ScriptedKeyInput keys;
    std::unique_ptr<ConsoleOutput> out;
    Console console;
    std::unique_ptr<Files> files;
    FakeDevice device;
    WaveQueue q;
    fs::path dir;
};

// 100 samples of 8-bit mono fill a 256-byte block. The last sample is replaced by silence (0x80),
// and so are the 156 bytes of padding: 99 bytes are kept and 157 are silence.
TEST_F(Queue, ShortMonoBlockIsPaddedWithSilence) {
    std::string s(100, '\x50');
    ASSERT_EQ(q.playSamples(reinterpret_cast<const uint8_t*>(s.data()), s.size(), 11025, 1, 8), 0);
    ASSERT_EQ(device.blocks.size(), 1u);
    ASSERT_EQ(device.blocks[0].size(), 256u);
    EXPECT_EQ(device.blocks[0].substr(0, 99), std::string(99, '\x50'));
    EXPECT_EQ(device.blocks[0].substr(99), std::string(157, '\x80'));
}

// 20000 samples go as 8192 + 8192 + 3616. Only the final block loses its last byte to silence, so
// it holds 3615 original bytes plus 0x80.
TEST_F(Queue, LongSoundsGoInFullBlocksAndOnlyTheLastSampleIsSilenced) {
    std::string s;
    for (int i = 0; i < 20000; ++i) s += static_cast<char>(i % 7 + 60);
    ASSERT_EQ(q.playSamples(reinterpret_cast<const uint8_t*>(s.data()), s.size(), 11025, 1, 8), 0);
    ASSERT_EQ(device.blocks.size(), 3u);
    EXPECT_EQ(device.blocks[0], s.substr(0, 8192)) << "a full block is sent as it is";
    EXPECT_EQ(device.blocks[1], s.substr(8192, 8192));
    EXPECT_EQ(device.blocks[2], s.substr(16384, 3615) + '\x80');

    // Stereo keeps its last sample.
    device.blocks.clear();
    // 300 bytes of 8-bit stereo are expected back unchanged: no silenced last sample and no
    // padding to 256.
    ASSERT_EQ(q.playSamples(reinterpret_cast<const uint8_t*>(s.data()), 300, 11025, 2, 8), 0);
    ASSERT_EQ(device.blocks.size(), 1u);
    EXPECT_EQ(device.blocks[0], s.substr(0, 300));
}

TEST_F(Queue, AKeyEndsTheWaitForAFreeSlot) {
    // All 16 slots stay busy: only the key lets playback give up.
    device.playing = 16;
    std::vector<ScriptedKey> k;
    std::string error;
    ASSERT_TRUE(parseKeyScript("{wait 500}x", k, error));
    keys.setKeys(std::move(k));
    std::string s(100, '\x50');
    // Giving up still returns 0. No block is written, the device is reset once, and the manual
    // clock has been advanced at least to the key's time.
    EXPECT_EQ(q.playSamples(reinterpret_cast<const uint8_t*>(s.data()), s.size(), 11025, 1, 8), 0);
    EXPECT_TRUE(device.blocks.empty());
    EXPECT_EQ(device.resets, 1);
    EXPECT_GE(clock.monotonicMs(), 500);
}

// With cutSpeech, the 16-bit input is expected to reach the device as 8-bit mono at the same rate.
// It should be shortened by dropping pitch periods, so the total sent falls between a quarter and
// three quarters of the 8000 samples.
TEST_F(Queue, CutSpeechPlaysSixteenBitMonoSpeechAsShorterEightBitBlocks) {
    // A pitch train of 16-bit samples with a period of 100 samples.
    std::string s;
    for (int i = 0; i < 8000; ++i) {
        // Each period starts with a peak of 30000 (0x7530). Keeping the high byte and flipping its
        // sign bit gives 0x75 ^ 0x80 = 0xF5, the byte searched for below.
        int v = i % 100 == 0 ? 30000 : (i % 100) * 50;
        s += static_cast<char>(v & 255);
        s += static_cast<char>(v >> 8 & 255);
    }
    q.cutSpeech = true;
    ASSERT_EQ(q.playSamples(reinterpret_cast<const uint8_t*>(s.data()), s.size(), 11025, 1, 16), 0);
    EXPECT_EQ(device.opened.back(), (WaveFormat{11025, 8, 1}));
    size_t sent = 0;
    for (const std::string& b : device.blocks) sent += b.size();
    EXPECT_GT(sent, 8000u / 4) << "about every other period is kept";
    EXPECT_LT(sent, 8000u * 3 / 4);
    // The peaks of the periods kept are still there, as 8-bit samples.
    EXPECT_NE(device.blocks[0].find('\xF5'), std::string::npos);
}

// The test expects 8300 bytes of data to go as 7936 + 364. The device is reopened only when the
// format differs from the last one opened: a.wav opens it once, b.wav opens it a second time,
// a.wav a third time, and a.wav again stays at three.
TEST_F(Queue, FilePiecesSkippedChunksAndFormatChanges) {
    // A large chunk before the data is skipped; 8300 bytes of data go as 7936 and 364.
    std::string big(100000, 'x');
    std::string path = write("a.wav", wave(11025, 8, 1, std::string(8300, '\x70'), "LIST" + std::string("\xA0\x86\x01\x00", 4) + big));
    ASSERT_EQ(q.playFile(path), 0);
    ASSERT_EQ(device.blocks.size(), 2u);
    EXPECT_EQ(device.blocks[0].size(), 7936u);
    EXPECT_EQ(device.blocks[1].size(), 364u);
    std::string stereo = write("b.wav", wave(22050, 16, 2, std::string(400, '\0')));
    ASSERT_EQ(q.playFile(stereo), 0);
    ASSERT_EQ(device.opened.size(), 2u) << "a new format reopens the device";
    EXPECT_EQ(device.opened[1], (WaveFormat{22050, 16, 2}));
    ASSERT_EQ(q.playFile(path), 0);
    EXPECT_EQ(device.opened.size(), 3u);
    ASSERT_EQ(q.playFile(path), 0);
    EXPECT_EQ(device.opened.size(), 3u) << "the same format keeps the device open";

    // Each of these must return -1: a RIFX header, a bare "RIFF", a path that does not exist, and
    // a header cut at byte 36, just before the data chunk.
    for (const std::string& bad : {write("c.wav", "RIFX" + std::string(40, '\0')), write("d.wav", "RIFF"), (dir / "none.wav").string(),
                                   write("e.wav", wave(11025, 8, 1, "").substr(0, 36))})
        EXPECT_EQ(q.playFile(bad), -1) << bad;
}

// In fast mode 11025 Hz is opened as 11025 * 3 / 2 = 16537. When cutSpeech is on and a file of the
// same name exists in a "rapido" folder beside the original, that file plays instead, at its own
// 8000 Hz and without pitch compression. Only its last byte is silenced, and cutSpeech stays set
// afterwards.
TEST_F(Queue, FastModeAndTheRecordedFastVersion) {
    std::string path = write("voz/a.wav", wave(11025, 8, 1, std::string(300, '\x90')));
    q.fastMode = true;
    ASSERT_EQ(q.playFile(path), 0);
    EXPECT_EQ(device.opened.back().rate, 16537);
    q.fastMode = false;

    write("voz/rapido/a.wav", wave(8000, 8, 1, std::string(2000, '\x91')));
    q.cutSpeech = true;
    ASSERT_EQ(q.playFile(path), 0);
    EXPECT_EQ(device.opened.back().rate, 8000) << "the fast version plays at its own rate";
    EXPECT_EQ(device.blocks.back(), std::string(1999, '\x91') + '\x80') << "without compression";
    EXPECT_TRUE(q.cutSpeech);
}

// waveBusy reports blocks in flight. Once a key is waiting, it resets the device and answers
// false, and later playSamples calls queue nothing.
TEST_F(Queue, KeyStopsPlayback) {
    device.playing = 3;
    EXPECT_TRUE(q.waveBusy());
    std::vector<ScriptedKey> k;
    std::string error;
    ASSERT_TRUE(parseKeyScript("{wait 0}x", k, error));
    keys.setKeys(std::move(k));
    EXPECT_FALSE(q.waveBusy()) << "a waiting key stops the device";
    EXPECT_EQ(device.resets, 1);
    std::string s(100, '\x50');
    q.playSamples(reinterpret_cast<const uint8_t*>(s.data()), s.size(), 11025, 1, 8);
    EXPECT_TRUE(device.blocks.empty()) << "nothing more is queued while the key waits";
}

// A wave held in memory goes through the same path as a file. 1000 bytes fit in one block, and a
// header of 36 bytes, with no data chunk, is refused.
TEST_F(Queue, WaveInMemory) {
    std::string w = wave(11025, 8, 1, std::string(1000, '\x60'));
    ASSERT_EQ(q.playWaveMemory(w), 0);
    ASSERT_EQ(device.blocks.size(), 1u);
    EXPECT_EQ(device.blocks[0].size(), 1000u);
    EXPECT_EQ(q.playWaveMemory("RIFF"), -1);
    EXPECT_EQ(q.playWaveMemory(w.substr(0, 44 - 8)), -1) << "no data chunk";
}

// Found by fuzzing: a header with an absurd rate overflowed the fast mode's rate × 1.5. The
// reader refuses such formats, and so does the queue for samples handed to it directly.
TEST_F(Queue, AbsurdFormatsAreRefusedBeforeTheFastModeArithmetic) {
    // Byte offset 24 of the header built by wave() is the sample-rate field: 12 bytes of RIFF
    // header, 8 of fmt chunk header, then 2 for the format tag and 2 for the channel count. Each
    // listed rate, 0 included, must be refused by both the memory and file routes, with an error
    // naming the sample rate.
    q.fastMode = true;
    for (uint32_t rate : {2000000000u, 0x7FFFFFFFu, 0xFFFFFFFFu, 0u}) {
        std::string w = wave(11025, 8, 1, std::string(300, '\x60'));
        w.replace(24, 4, std::string{char(rate & 255), char(rate >> 8 & 255), char(rate >> 16 & 255), char(rate >> 24 & 255)});
        EXPECT_EQ(q.playWaveMemory(w), -1) << rate;
        EXPECT_NE(q.fileError().find("taxa de amostragem"), std::string::npos) << q.fileError();
        EXPECT_EQ(q.playFile(write("absurd.wav", w)), -1) << rate;
        EXPECT_NE(q.fileError().find("taxa de amostragem"), std::string::npos) << q.fileError();
    }
    std::string s(100, '\x50');
    // playSamples has its own checks: an oversized rate or channel count returns -1 before the
    // device is opened or written to.
    EXPECT_EQ(q.playSamples(reinterpret_cast<const uint8_t*>(s.data()), s.size(), 2000000000, 1, 8), -1);
    EXPECT_EQ(q.playSamples(reinterpret_cast<const uint8_t*>(s.data()), s.size(), 11025, 100000, 8), -1);
    EXPECT_TRUE(device.opened.empty());
    EXPECT_TRUE(device.blocks.empty());
    // The highest rate taken still plays, half as fast again.
    EXPECT_EQ(q.playWaveMemory(wave(kMaxWaveRate, 8, 1, s)), 0);
    // The largest accepted rate must still multiply by 3/2 without overflow.
    EXPECT_EQ(device.opened.back().rate, kMaxWaveRate * 3 / 2);
}

// The file route reads with the same reader: an extensible header and an odd chunk with its
// pad byte before the data; a data chunk cut short plays what is there and tells it.
TEST_F(Queue, FilesOfOtherShapesPlayFromTheirDataChunk) {
    auto le = [](uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += char(v >> (8 * i) & 255);
        return s;
    };
    // An extensible fmt chunk of 40 bytes declares 22050 Hz, 16-bit stereo. After it comes a
    // 3-byte "junk" chunk followed by its pad byte. The 400 data bytes are expected unchanged in a
    // single block.
    std::string fmt = le(0xFFFE, 2) + le(2, 2) + le(22050, 4) + le(22050 * 4, 4) + le(4, 2) + le(16, 2) + le(22, 2) + le(16, 2) +
                      le(3, 4) + le(1, 2) + std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    std::string data(400, '\x11');
    std::string body = "WAVEfmt " + le(40, 4) + fmt + "junk" + le(3, 4) + "abc" + '\0' + "data" + le(400, 4) + data;
    ASSERT_EQ(q.playFile(write("ext.wav", "RIFF" + le(static_cast<uint32_t>(body.size()), 4) + body)), 0) << q.fileError();
    EXPECT_EQ(device.opened.back(), (WaveFormat{22050, 16, 2}));
    ASSERT_EQ(device.blocks.size(), 1u);
    EXPECT_EQ(device.blocks[0], data);

    // The data chunk claims 1000 bytes but only 600 follow. Those 600 play, with the last
    // silenced, and the call still returns -1 with an error about the incomplete block.
    std::string cut = wave(11025, 8, 1, std::string(1000, '\x70')).substr(0, 44 + 600);
    EXPECT_EQ(q.playFile(write("cut.wav", cut)), -1);
    EXPECT_EQ(q.fileError(), "o bloco de dados est\xE1 incompleto");
    EXPECT_EQ(device.blocks.back(), std::string(599, '\x70') + '\x80') << "what is there is heard";
    EXPECT_EQ(q.playFile((dir / "none.wav").string()), -1);
    EXPECT_EQ(q.fileError(), "n\xE3o existe");
}

TEST(PitchPeriods, SixteenBitsBecomeEightAndPeriodsAreDropped) {
    // Signed 16-bit becomes unsigned 8-bit through the high byte with its sign flipped. 0x8000
    // becomes 0x00, 0x7FFF becomes 0xFF, and 0x0000 becomes 0x80. Three samples are returned, and
    // the buffer is rewritten in place.
    std::vector<uint8_t> s = {0x00, 0x80, 0xFF, 0x7F, 0x00, 0x00};  // -32768, 32767, 0
    EXPECT_EQ(compressPitchPeriods(s.data(), s.size(), 16, 11025), 3u);
    EXPECT_EQ(s[0], 0x00);
    EXPECT_EQ(s[1], 0xFF);
    EXPECT_EQ(s[2], 0x80);

    // A tone with a period of 100 samples: about half of it is kept.
    std::vector<uint8_t> tone(8000);
    // A 100-sample period with one peak of 250 per period: the count kept must land between 3000
    // and 5200 of the 8000. The test also requires a block of 999 samples to be returned whole.
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<uint8_t>(i % 100 == 0 ? 250 : 128 + (i % 100) / 10);
    size_t n = compressPitchPeriods(tone.data(), tone.size(), 8, 11025);
    EXPECT_GT(n, 3000u);
    EXPECT_LT(n, 5200u);
    std::vector<uint8_t> small(999, 128);
    EXPECT_EQ(compressPitchPeriods(small.data(), small.size(), 8, 11025), 999u) << "short blocks stay";
}

}  // namespace
}  // namespace oralix
