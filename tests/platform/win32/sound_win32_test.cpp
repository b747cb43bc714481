// Sound on Windows as far as a machine without a sound card shows it (Wine in the tests has
// none, a desktop has one): the device list and the device when one opens, and media files
// decoded from disk.
#include <gtest/gtest.h>

#include <string>

#include "base/text.h"
#include "base/wave_file.h"
#include "platform/sdl_audio_output.h"
#include "platform/sound_file.h"
#include "tests/support/temp_home.h"

namespace oralix::testing {
namespace {

TEST(Win32SoundDevice, NamesAreTrimmedAndAnUnknownNameMeansTheDefaultDevice) {
    for (const std::string& name : listOutputDevices()) EXPECT_EQ(std::string(trim(name)), name);
    auto chosen = openSoundDevice("  No Such Card  ");
    auto byDefault = openSoundDevice("");
    EXPECT_EQ(chosen != nullptr, byDefault != nullptr);
    if (!byDefault) GTEST_SKIP() << "no sound device on this machine";

    // A device that opened plays blocks, is silenced at once, and refuses formats it cannot take.
    EXPECT_EQ(byDefault->open({11025, 8, 1}), 0);
    std::string second(11025, '\x80');
    const auto* p = reinterpret_cast<const uint8_t*>(second.data());
    EXPECT_TRUE(byDefault->write(p, second.size()));
    EXPECT_TRUE(byDefault->write(p, second.size()));
    EXPECT_GE(byDefault->blocksInFlight(), 1);
    byDefault->reset();
    EXPECT_EQ(byDefault->blocksInFlight(), 0);
    EXPECT_EQ(byDefault->open({22050, 16, 2}), 0);
    EXPECT_NE(byDefault->open({11025, 12, 1}), 0);
    EXPECT_FALSE(byDefault->write(p, 16));
    EXPECT_EQ(byDefault->blocksInFlight(), 0);
}

class Win32SoundFiles : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& bytes) {
        TempHome::write(home.dir() / name, bytes);
        return (home.dir() / name).string();
    }
    TempHome home;
};

TEST_F(Win32SoundFiles, AWaveIsDecodedFromDisk) {
    std::string data("\x01\x00\xFF\x7F", 4);
    std::string path = write("s\xC3\xA3o.wav", pcmWaveHeader(22050, 16, 1, 4) + data);  // "são.wav"
    DecodedSound out;
    std::string error;
    ASSERT_TRUE(decodeSoundFile(path, out, error)) << error;
    EXPECT_EQ(out.rate, 22050);
    EXPECT_EQ(out.channels, 1);
    EXPECT_EQ(out.samples, (std::vector<int16_t>{1, 32767}));
}

TEST_F(Win32SoundFiles, WhatCannotBeDecodedSaysWhy) {
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"missing file", (home.dir() / "nada.wav").string()},
        {"truncated wave", write("curto.wav", pcmWaveHeader(8000, 16, 1, 1000) + "ab")},
        {"no known format", write("ruido.mp3", std::string(4096, '\x5A'))},
        {"empty file", write("vazio.ogg", "")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedSound out;
        std::string error;
        EXPECT_FALSE(decodeSoundFile(c.path, out, error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace oralix::testing
