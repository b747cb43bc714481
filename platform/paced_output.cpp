// Real-time pacing of a stream written ahead of its playing.
#include "platform/paced_output.h"

#include <algorithm>

namespace oralix {

int PacedOutput::open(const WaveFormat& format) {
    reset();
    int error = inner_.open(format);
    // A failed open leaves rate 0, so write refuses until an open succeeds.
    format_ = error == 0 ? format : WaveFormat{};
    return error;
}

bool PacedOutput::write(const uint8_t* samples, size_t length) {
    if (format_.rate == 0) return false;
    int64_t now = clock_.monotonicMs();
    // A block starts when the previous ends, or now once the queue is dry; at 22050 Hz, mono, 16
    // bits (44100 bytes/s), 4410 bytes last 100 ms.
    int64_t start = blocks_.empty() ? now : std::max(now, blocks_.back().endMs);
    int64_t bytesPerSecond = int64_t{format_.rate} * format_.channels * (format_.bits / 8);
    int64_t end = start + static_cast<int64_t>(length) * 1000 / bytesPerSecond;
    blocks_.push_back({std::string(reinterpret_cast<const char*>(samples), length), start, end, false});
    passDue();
    return true;
}

int PacedOutput::blocksInFlight() {
    passDue();
    return static_cast<int>(blocks_.size());
}

void PacedOutput::reset() { blocks_.clear(); }

void PacedOutput::passDue() {
    int64_t now = clock_.monotonicMs();
    for (Block& b : blocks_) {
        // Blocks are in start order, so the first not yet due ends the pass; each is passed on
        // once, and stays queued until its end time for blocksInFlight.
        if (b.startMs > now) break;
        if (!b.passed) inner_.write(reinterpret_cast<const uint8_t*>(b.samples.data()), b.samples.size());
        b.passed = true;
    }
    while (!blocks_.empty() && blocks_.front().endMs <= now) blocks_.pop_front();
}

}  // namespace oralix
