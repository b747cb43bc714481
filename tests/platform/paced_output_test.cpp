// The real-time stream in front of a recorder: a block reaches the recorder when its time to
// play comes, and a reset drops the blocks that have not started, so a cut stream is recorded
// cut.
#include <gtest/gtest.h>

#include "platform/audio_output.h"
#include "platform/clock.h"
#include "platform/paced_output.h"

namespace oralix {
namespace {

// 100 ms of 16-bit mono at 10,000 samples a second, each sample `value`.
std::string pacedBlock(char value) { return std::string(2000, value); }

TEST(PacedOutput, BlocksReachTheRecorderWhenTheirTurnComesAndAResetDropsTheRest) {
    ManualClock clock;
    WaveRecorder recorder("unused.wav");
    PacedOutput paced(clock, recorder);
    ASSERT_EQ(paced.open({10000, 16, 1}), 0);
    for (char v : {'a', 'b', 'c'}) {
        std::string b = pacedBlock(v);
        ASSERT_TRUE(paced.write(reinterpret_cast<const uint8_t*>(b.data()), b.size()));
    }
    auto recorded = [&] {
        std::string wav = recorder.waveFile();
        return wav.substr(44);
    };
    EXPECT_EQ(recorded(), pacedBlock('a')) << "the first plays at once";
    EXPECT_EQ(paced.blocksInFlight(), 3);
    clock.advance(150);
    EXPECT_EQ(paced.blocksInFlight(), 2) << "the first is over";
    EXPECT_EQ(recorded(), pacedBlock('a') + pacedBlock('b'));
    paced.reset();
    EXPECT_EQ(paced.blocksInFlight(), 0);
    clock.advance(1000);
    EXPECT_EQ(recorded(), pacedBlock('a') + pacedBlock('b')) << "the third never started";

    // After a pause the next block starts at once again.
    std::string d = pacedBlock('d');
    paced.write(reinterpret_cast<const uint8_t*>(d.data()), d.size());
    EXPECT_EQ(recorded(), pacedBlock('a') + pacedBlock('b') + d);
}

}  // namespace
}  // namespace oralix
