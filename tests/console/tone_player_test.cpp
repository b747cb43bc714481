// Feedback tones reach the sound device: the braille keyboard's mode changes are heard.
#include <gtest/gtest.h>

#include "console/key_events.h"
#include "console/tone_player.h"
#include "console/tone_wave.h"

namespace oralix {
namespace {

TEST(TonePlayer, BrailleModeTonesAreRecorded) {
    ManualClock clock;
    WaveRecorder recorder("tones.wav");
    TonePlayer player(recorder, clock);
    KeyQueue queue;
    KeyTranslator t(queue, player);
    t.setBrailleMode(1);  // 800 Hz then 1600 Hz, 200 ms each
    std::string w = recorder.waveFile();
    size_t samples = w.size() - 44;
    EXPECT_EQ(samples, 2u * 11025 * 200 / 1000);
    EXPECT_EQ(clock.monotonicMs(), 400) << "each tone lasts its time";
    // The recording starts with the 800 Hz wave.
    std::string wave800 = buildToneWave(800);
    EXPECT_EQ(w.substr(44, 100), wave800.substr(44, 100));
}

}  // namespace
}  // namespace oralix
