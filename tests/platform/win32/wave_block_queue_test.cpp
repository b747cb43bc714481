// The waveOut block bookkeeping against a fake device: each block is the queue's own copy until
// the device marks it done, refused blocks are not kept, and a reset silences at once and frees
// every block.
#include "platform/win32/wave_block_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oralix {
namespace {

// The few waveOut calls, recorded; each header says whether the device is through with it.
struct FakeWaveOutPort {
    struct Header {
        const uint8_t* samples = nullptr;
        size_t length = 0;
        bool prepared = false, written = false, done = false;
    };
    bool refusePrepare = false, refuseWrite = false;
    std::vector<Header*> written;  // in writing order
    int resets = 0, unprepares = 0;
    int misuse = 0;  // unprepare of a block the device still plays, or of one never prepared

    bool prepare(Header& h, uint8_t* samples, size_t length) {
        if (refusePrepare) return false;
        h = Header{samples, length, true};
        return true;
    }
    bool write(Header& h) {
        if (refuseWrite || !h.prepared) return false;
        h.written = true;
        written.push_back(&h);
        return true;
    }
    static bool done(const Header& h) { return h.done; }
    void unprepare(Header& h) {
        if (!h.prepared || (h.written && !h.done)) ++misuse;
        h.prepared = false;
        ++unprepares;
    }
    void reset() {
        ++resets;
        for (Header* h : written)
            if (h->prepared) h->done = true;
    }
    std::string playing(size_t i) const { return std::string(reinterpret_cast<const char*>(written[i]->samples), written[i]->length); }
};

const uint8_t* blockBytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

TEST(WaveBlockQueue, ABlockIsInFlightUntilTheDeviceIsDoneWithIt) {
    FakeWaveOutPort port;
    WaveBlockQueue<FakeWaveOutPort> queue(port);
    std::string first = "abcd", second = "efgh";
    ASSERT_TRUE(queue.write(blockBytes(first), first.size()));
    ASSERT_TRUE(queue.write(blockBytes(second), second.size()));
    first = "xxxx";  // the caller's buffer is its own again once write returns
    EXPECT_EQ(port.playing(0), "abcd");
    EXPECT_EQ(port.playing(1), "efgh");
    EXPECT_EQ(queue.inFlight(), 2);

    port.written[0]->done = true;
    EXPECT_EQ(queue.inFlight(), 1);
    EXPECT_EQ(port.unprepares, 1);
    EXPECT_EQ(port.playing(1), "efgh");  // the other block untouched

    port.written[1]->done = true;
    EXPECT_EQ(queue.inFlight(), 0);
    EXPECT_EQ(port.unprepares, 2);
    EXPECT_EQ(port.resets, 0);
    EXPECT_EQ(port.misuse, 0);
}

TEST(WaveBlockQueue, BlocksDoneOutOfOrderAreFreedAndTheRestCounted) {
    FakeWaveOutPort port;
    WaveBlockQueue<FakeWaveOutPort> queue(port);
    std::string s = "12";
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(queue.write(blockBytes(s), s.size()));
    port.written[1]->done = true;
    EXPECT_EQ(queue.inFlight(), 2);
    port.written[0]->done = true;
    port.written[2]->done = true;
    EXPECT_EQ(queue.inFlight(), 0);
    EXPECT_EQ(port.misuse, 0);
}

TEST(WaveBlockQueue, ARefusedBlockIsNotKept) {
    FakeWaveOutPort port;
    WaveBlockQueue<FakeWaveOutPort> queue(port);
    std::string s = "abc";
    port.refusePrepare = true;
    EXPECT_FALSE(queue.write(blockBytes(s), s.size()));
    EXPECT_EQ(port.unprepares, 0);
    port.refusePrepare = false;
    port.refuseWrite = true;
    EXPECT_FALSE(queue.write(blockBytes(s), s.size()));
    EXPECT_EQ(port.unprepares, 1);  // prepared, then given back
    EXPECT_EQ(queue.inFlight(), 0);
    EXPECT_EQ(port.misuse, 0);
    // An empty block is over at once and never reaches the device.
    port.refuseWrite = false;
    EXPECT_TRUE(queue.write(blockBytes(s), 0));
    EXPECT_TRUE(port.written.empty());
    EXPECT_EQ(queue.inFlight(), 0);
}

TEST(WaveBlockQueue, ResetSilencesTheDeviceAndFreesEveryBlock) {
    FakeWaveOutPort port;
    {
        WaveBlockQueue<FakeWaveOutPort> queue(port);
        queue.reset();
        EXPECT_EQ(port.resets, 0);  // nothing playing: the device is not called
        std::string s = "abcdef";
        ASSERT_TRUE(queue.write(blockBytes(s), s.size()));
        ASSERT_TRUE(queue.write(blockBytes(s), s.size()));
        queue.reset();
        EXPECT_EQ(port.resets, 1);
        EXPECT_EQ(port.unprepares, 2);
        EXPECT_EQ(queue.inFlight(), 0);
        EXPECT_EQ(port.misuse, 0);

        // Blocks still playing when the queue goes (the device closing) are stopped and freed too.
        port.written.clear();
        ASSERT_TRUE(queue.write(blockBytes(s), s.size()));
    }
    EXPECT_EQ(port.resets, 2);
    EXPECT_EQ(port.unprepares, 3);
    EXPECT_EQ(port.misuse, 0);
}

}  // namespace
}  // namespace oralix
