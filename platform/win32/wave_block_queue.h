// The blocks a waveOut device is playing: each block's samples are copied and owned here, with
// the header the device marks done, from the write until the device is through with it. The
// device's calls come through a port (the real waveOut one, or a test's fake), so the
// bookkeeping runs without a sound device:
//   Port::Header                          the device's header of one block (WAVEHDR)
//   bool prepare(Header&, uint8_t*, size_t)  fills and prepares a header for the samples
//   bool write(Header&)                   hands a prepared block to the device
//   bool done(const Header&)              whether the device is through with it (WHDR_DONE)
//   void unprepare(Header&)               undoes prepare (only for a block that is done or was never written)
//   void reset()                          stops the device at once; every block written becomes done
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace oralix {

template <class Port>
class WaveBlockQueue {
public:
    explicit WaveBlockQueue(Port& port) : port_(port) {}
    ~WaveBlockQueue() { reset(); }
    WaveBlockQueue(const WaveBlockQueue&) = delete;
    WaveBlockQueue& operator=(const WaveBlockQueue&) = delete;

    // Queues a copy of the samples after the blocks before it; false when the device refused
    // it (nothing of it is then kept). An empty block is over at once.
    bool write(const uint8_t* samples, size_t length) {
        if (length == 0) return true;
        if (length > std::numeric_limits<uint32_t>::max()) return false;
        auto block = std::make_unique<Block>();
        block->samples.assign(samples, samples + length);
        if (!port_.prepare(block->header, block->samples.data(), length)) return false;
        if (!port_.write(block->header)) {
            port_.unprepare(block->header);
            return false;
        }
        blocks_.push_back(std::move(block));
        return true;
    }

    // Blocks written and not yet done; the done ones are unprepared and freed.
    int inFlight() {
        auto over = std::remove_if(blocks_.begin(), blocks_.end(), [this](const std::unique_ptr<Block>& b) {
            if (!port_.done(b->header)) return false;
            port_.unprepare(b->header);
            return true;
        });
        blocks_.erase(over, blocks_.end());
        return static_cast<int>(blocks_.size());
    }

    // Silences the device at once and frees every block.
    void reset() {
        if (blocks_.empty()) return;
        port_.reset();
        for (auto& b : blocks_) port_.unprepare(b->header);
        blocks_.clear();
    }

private:
    struct Block {
        std::vector<uint8_t> samples;
        typename Port::Header header{};
    };
    Port& port_;
    std::vector<std::unique_ptr<Block>> blocks_;  // in writing order; a block's header never moves
};

}  // namespace oralix
