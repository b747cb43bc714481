// One writer's way into a wave recorder that several sound streams share.
#pragma once

#include "platform/audio_output.h"

namespace oralix {

// Speech, tones and media each remember the format they opened and open again only when it
// changes; on a shared recorder another stream may have opened it meanwhile. A feed declares
// its own format before every write, so each stream's samples are taken as what they are.
class RecorderFeed : public AudioOutput {
public:
    explicit RecorderFeed(WaveRecorder& recorder) : recorder_(recorder) {}
    int open(const WaveFormat& format) override;
    void close() override { format_ = {}; }
    bool write(const uint8_t* samples, size_t length) override;
    int blocksInFlight() override { return 0; }
    void reset() override {}

private:
    WaveRecorder& recorder_;
    WaveFormat format_;
};

}  // namespace oralix
