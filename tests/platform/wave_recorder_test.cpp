// The recorder of --audio: the samples in playing order, in the format of the first sound.
#include <gtest/gtest.h>

#include <string>

#include "base/little_endian.h"

#include "platform/audio_output.h"
#include "platform/recorder_feed.h"

namespace oralix {
namespace {

uint32_t u32(const std::string& w, size_t at) { return readLe32(w.data() + at); }

TEST(WaveRecorder, KeepsTheFirstFormatAndConvertsLaterSounds) {
    WaveRecorder r("x.wav");
    EXPECT_EQ(u32(r.waveFile(), 40), 0u) << "nothing played: an empty recording";
    ASSERT_EQ(r.open({11025, 8, 1}), 0);
    const uint8_t a[] = {1, 2, 3};
    r.write(a, 3);
    // 16-bit stereo at twice the rate: every other frame, the channels mixed, the high byte kept.
    ASSERT_EQ(r.open({22050, 16, 2}), 0);
    const uint8_t b[] = {0x00, 0x10, 0x00, 0x30,  0xFF, 0x7F, 0xFF, 0x7F,  0x00, 0x00, 0x00, 0x00,  0, 0, 0, 0};
    r.write(b, sizeof b);
    std::string w = r.waveFile();
    EXPECT_EQ(w.substr(0, 4), "RIFF");
    EXPECT_EQ(u32(w, 24), 11025u);
    ASSERT_EQ(u32(w, 40), 5u);
    EXPECT_EQ(w.substr(44), std::string("\x01\x02\x03", 3) + std::string("\xA0\x80", 2));
    EXPECT_NE(r.open({0, 8, 1}), 0) << "a format no device has is refused";
}

TEST(RecorderFeed, EachStreamIsTakenInItsOwnFormatWhateverOpenedLast) {
    WaveRecorder r("x.wav");
    RecorderFeed speech(r), media(r);
    ASSERT_EQ(speech.open({11025, 8, 1}), 0);
    ASSERT_EQ(media.open({11025, 16, 1}), 0);  // opened after speech, written to after speech's next block
    const uint8_t a[] = {1, 2};
    const uint8_t b[] = {0x00, 0x90, 0x00, 0x70};
    EXPECT_TRUE(speech.write(a, 2));
    EXPECT_TRUE(media.write(b, 4));
    EXPECT_TRUE(speech.write(a, 1));
    std::string w = r.waveFile();
    ASSERT_EQ(u32(w, 40), 5u);
    EXPECT_EQ(w.substr(44), std::string("\x01\x02\x10\xF0\x01", 5));
    speech.close();
    EXPECT_FALSE(speech.write(a, 1)) << "closed: nothing taken";
}

}  // namespace
}  // namespace oralix
