// The sound device as the wave playback queue sees it: opened for one sample format, fed
// blocks of samples that play in order, asked how many blocks are still playing, and reset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace oralix {

struct WaveFormat {
    int rate = 0, bits = 0, channels = 0;
    bool operator==(const WaveFormat&) const = default;
};

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Opens the device for the format: 0, or an error code.
    virtual int open(const WaveFormat& format) = 0;
    virtual void close() = 0;
    // Hands the device a block to play after those before it; false when it was not taken.
    virtual bool write(const uint8_t* samples, size_t length) = 0;
    // Blocks handed over and not yet played to the end.
    virtual int blocksInFlight() = 0;
    // Stops at once: every block still waiting is dropped.
    virtual void reset() = 0;
};

// A device that plays nothing: every block is over as soon as it is written.
std::unique_ptr<AudioOutput> makeSilentOutput();

// Records every block to one WAV file, in playing order, written when the recorder closes for
// good (finish). The file has the format of the first sound; later sounds of other formats are
// converted to it (nearest-sample rate change, channels mixed or copied, 8 and 16 bits).
// Streams may write from threads of their own (a speech server's worker does): every call
// takes one lock.
class WaveRecorder : public AudioOutput {
public:
    explicit WaveRecorder(std::string path) : path_(std::move(path)) {}
    int open(const WaveFormat& format) override;
    void close() override {}
    bool write(const uint8_t* samples, size_t length) override;
    // Opens for the format and writes, with no other stream's call in between.
    bool writeAs(const WaveFormat& format, const uint8_t* samples, size_t length);
    int blocksInFlight() override { return 0; }
    void reset() override {}
    // The WAV file's bytes: header and every sample recorded.
    std::string waveFile() const;
    const std::string& path() const { return path_; }

private:
    int openUnlocked(const WaveFormat& format);
    bool writeUnlocked(const uint8_t* samples, size_t length);

    mutable std::mutex lock_;
    std::string path_;
    WaveFormat recording_, current_;
    std::string samples_;
};

}  // namespace oralix
