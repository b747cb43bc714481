// The silent device and the WAV recorder.
#include "platform/audio_output.h"

#include "base/little_endian.h"
#include "base/wave_file.h"

namespace oralix {

namespace {

// Accepts every format and every block and plays nothing: with blocksInFlight always 0, a playback
// queue sees each block as finished the moment it is written.
class SilentOutput : public AudioOutput {
public:
    int open(const WaveFormat&) override { return 0; }
    void close() override {}
    bool write(const uint8_t*, size_t) override { return true; }
    int blocksInFlight() override { return 0; }
    void reset() override {}
};

// One sample as a signed 16-bit value.
int sampleAt(const uint8_t* p, int bits) {
    // 16-bit samples are little-endian and signed, so the int16_t cast sign-extends (bytes
    // 0x00,0x80 give -32768); 8-bit samples are unsigned around 128, scaled to the same range (0
    // gives -32768, 255 gives 32512).
    if (bits == 16) return static_cast<int16_t>(p[0] | p[1] << 8);
    return (p[0] - 128) * 256;
}

}  // namespace

std::unique_ptr<AudioOutput> makeSilentOutput() { return std::make_unique<SilentOutput>(); }

int WaveRecorder::open(const WaveFormat& format) {
    std::lock_guard<std::mutex> hold(lock_);
    return openUnlocked(format);
}

bool WaveRecorder::write(const uint8_t* samples, size_t length) {
    std::lock_guard<std::mutex> hold(lock_);
    return writeUnlocked(samples, length);
}

bool WaveRecorder::writeAs(const WaveFormat& format, const uint8_t* samples, size_t length) {
    std::lock_guard<std::mutex> hold(lock_);
    return openUnlocked(format) == 0 && writeUnlocked(samples, length);
}

int WaveRecorder::openUnlocked(const WaveFormat& format) {
    // Only mono or stereo, 8 or 16 bits, at a positive rate, is taken; anything else returns 32
    // and leaves both formats as they were.
    if (format.rate <= 0 || (format.bits != 8 && format.bits != 16) || format.channels < 1 || format.channels > 2) return 32;
    // The first accepted format fixes the file's format for good; later opens change only the
    // format of incoming blocks.
    if (recording_.rate == 0) recording_ = format;
    current_ = format;
    return 0;
}

bool WaveRecorder::writeUnlocked(const uint8_t* samples, size_t length) {
    // A write before any successful open is refused.
    if (current_.rate == 0) return false;
    if (current_ == recording_) {
        samples_.append(reinterpret_cast<const char*>(samples), length);
        return true;
    }
    // Another format: each output frame takes the nearest input frame.
    size_t inFrame = static_cast<size_t>(current_.bits / 8 * current_.channels);
    // A trailing partial frame is dropped.
    size_t frames = length / inFrame;
    // A 22050 Hz block recorded at 11025 Hz: 1000 input frames give 500 output frames, and output
    // frame f takes input frame 2f.
    size_t outFrames = frames * static_cast<size_t>(recording_.rate) / static_cast<size_t>(current_.rate);
    for (size_t f = 0; f < outFrames; ++f) {
        size_t src = f * static_cast<size_t>(current_.rate) / static_cast<size_t>(recording_.rate);
        const uint8_t* p = samples + src * inFrame;
        int left = sampleAt(p, current_.bits);
        int right = current_.channels == 2 ? sampleAt(p + current_.bits / 8, current_.bits) : left;
        for (int c = 0; c < recording_.channels; ++c) {
            // Mixing down to mono averages left and right; a mono source is copied to both stereo
            // channels.
            int v = recording_.channels == 1 ? (left + right) / 2 : (c == 0 ? left : right);
            if (recording_.bits == 16) {
                appendLe16(samples_, static_cast<uint16_t>(static_cast<int16_t>(v)));
            } else {
                samples_ += static_cast<char>((v >> 8) + 128);
            }
        }
    }
    return true;
}

std::string WaveRecorder::waveFile() const {
    std::lock_guard<std::mutex> hold(lock_);
    // With nothing recorded, the header uses 11025 Hz, 8-bit mono, over zero bytes of data.
    WaveFormat f = recording_.rate ? recording_ : WaveFormat{11025, 8, 1};
    return pcmWaveHeader(f.rate, f.bits, f.channels, static_cast<uint32_t>(samples_.size())) + samples_;
}

}  // namespace oralix
