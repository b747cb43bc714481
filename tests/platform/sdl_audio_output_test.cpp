// The SDL2 sound device, on SDL's dummy driver (no sound hardware is needed): formats, blocks
// in flight and reset.
#include "platform/sdl_audio_output.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace oralix {
namespace {

class DummyDriver : public ::testing::Test {
protected:
    DummyDriver() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    ~DummyDriver() override { unsetenv("SDL_AUDIODRIVER"); }
};

TEST_F(DummyDriver, BlocksPlayInOrderAndResetDropsThem) {
    auto device = openSoundDevice("");
    ASSERT_TRUE(device);
    EXPECT_EQ(device->open({11025, 8, 1}), 0);
    std::string second(11025, '\x80');  // a second of silence per block
    const auto* p = reinterpret_cast<const uint8_t*>(second.data());
    EXPECT_TRUE(device->write(p, second.size()));
    EXPECT_TRUE(device->write(p, second.size()));
    EXPECT_GE(device->blocksInFlight(), 1);
    EXPECT_LE(device->blocksInFlight(), 2);
    device->reset();
    EXPECT_EQ(device->blocksInFlight(), 0);

    // Another format reopens the device; a format no device takes is refused.
    EXPECT_EQ(device->open({22050, 16, 2}), 0);
    EXPECT_TRUE(device->write(p, 4096));
    EXPECT_NE(device->open({11025, 12, 1}), 0);
    EXPECT_FALSE(device->write(p, 16));
    EXPECT_EQ(device->blocksInFlight(), 0);
}

TEST_F(DummyDriver, AnUnknownDeviceNameMeansTheDefaultDevice) {
    auto device = openSoundDevice("No Such Card");
    ASSERT_TRUE(device);
    EXPECT_EQ(device->open({11025, 8, 1}), 0);
}

TEST(SoundDevice, NoDriverMeansNoDevice) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(openSoundDevice(""));
    EXPECT_TRUE(listOutputDevices().empty());
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace oralix
