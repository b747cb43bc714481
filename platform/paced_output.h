// A sound stream that plays in real time into another output (a recorder feed, which takes
// everything at once): a block written waits its turn and is passed on when its time to start
// playing comes, by the clock; a reset drops every block that has not started. So what is
// recorded is what a listener would have heard, and a stream cut short is recorded cut short.
// Used by one caller at a time (the espeak-ng server calls it under its lock).
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/audio_output.h"
#include "platform/clock.h"

namespace oralix {

class PacedOutput : public AudioOutput {
public:
    PacedOutput(Clock& clock, AudioOutput& inner) : clock_(clock), inner_(inner) {}
    int open(const WaveFormat& format) override;
    void close() override { reset(); }
    bool write(const uint8_t* samples, size_t length) override;
    // Blocks waiting or playing; passes on those whose time has come.
    int blocksInFlight() override;
    void reset() override;

private:
    struct Block {
        std::string samples;
        int64_t startMs, endMs;
        bool passed;
    };
    void passDue();

    Clock& clock_;
    AudioOutput& inner_;
    WaveFormat format_;
    std::deque<Block> blocks_;
};

}  // namespace oralix
