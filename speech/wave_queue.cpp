// Wave playback: blocks, formats, files and the two speed modes.
#include "speech/wave_queue.h"

#include <algorithm>
#include <cstring>

#include "base/wave_file.h"

namespace oralix {

namespace {

// A file read piece by piece, as the wave reader reads it.
class FileBytes : public WaveByteSource {
public:
    explicit FileBytes(ReadFile& file) : file_(file) {}
    size_t read(char* into, size_t n) override {
        size_t done = 0;
        while (done < n) {
            long got = file_.read(into + done, n - done);
            if (got <= 0) break;
            done += static_cast<size_t>(got);
        }
        return done;
    }
    bool skip(uint64_t n) override { return file_.skip(n); }

private:
    ReadFile& file_;
};

// Index of the first largest sample among [from, to] (clamped to n).
size_t peak(const uint8_t* s, size_t n, size_t from, size_t to) {
    if (to >= n) to = n - 1;
    size_t best = from;
    for (size_t i = from; i <= to; ++i)
        if (s[i] > s[best]) best = i;
    return best;
}

}  // namespace

size_t compressPitchPeriods(uint8_t* s, size_t n, int bits, int rate) {
    if (bits == 16) {
        n /= 2;
        for (size_t i = 0; i < n; ++i) s[i] = static_cast<uint8_t>(s[2 * i + 1] ^ 0x80);  // high byte, unsigned
    }
    if (n < 1000) return n;
    size_t start = 200, step = 80, window = 50;
    if (rate != 11025) start = 800, step = 320, window = 200;
    size_t p = peak(s, n, start, start + step + window);
    size_t o = p;
    while (n > 2 * (step + window) + p) {
        size_t q = peak(s, n, p + step, p + step + window);
        size_t e = peak(s, n, q + step, q + step + window);
        // The period from the previous peak to q is dropped, the one from q to e kept.
        for (size_t i = q; i <= e; ++i) s[o++] = s[i];
        p = e;
    }
    while (p < n && o < n && (s[o] > 148 || s[o] < 108)) s[o++] = s[p++];
    return o;
}

void WaveQueue::waveStop() {
    if (device_.blocksInFlight() > 0) device_.reset();
    keys_.delayMs(0);
}

bool WaveQueue::waveBusy() {
    keys_.delayMs(0);
    if (stopForKey() || device_.blocksInFlight() == 0) waveStop();
    return device_.blocksInFlight() > 0;
}

int WaveQueue::setWaveFormat(const WaveFormat& f) {
    if (format_ && *format_ != f) {
        while (waveBusy()) keys_.delayMs(10);
        device_.close();
        format_.reset();
    }
    if (!format_) {
        int error = device_.open(f);
        if (error != 0) return error;
        format_ = f;
    }
    return 0;
}

bool WaveQueue::queueBlock(const uint8_t* samples, size_t length) {
    for (int tries = 0; device_.blocksInFlight() >= kMaxInFlight; ++tries) {
        if (tries == 40) return false;  // still full after 2 seconds: the block is dropped
        keys_.delayMs(50);
    }
    length = std::min(length, kBlockSize);
    std::memcpy(block_, samples, length);
    bool eightBit = !format_ || format_->bits == 8;
    // A block is at least 256 bytes: a shorter one is padded with silence.
    size_t sent = std::max(length, size_t{256});
    std::memset(block_ + length, eightBit ? 128 : 0, sent - length);
    // The last sample of a mono 8-bit sound is silence unless the block is full, so that the
    // device never clicks.
    if (eightBit && format_ && format_->channels == 1 && length != kBlockSize && length > 0) block_[length - 1] = 128;
    return device_.write(block_, sent);
}

int WaveQueue::playSamples(const uint8_t* samples, size_t length, int rate, int channels, int bits) {
    // Formats out of range are refused before any arithmetic on them.
    if (!waveFormatProblem(rate, channels, bits).empty()) return -1;
    if (fastMode) rate = rate * 3 / 2;
    bool compress = cutSpeech && channels == 1;
    WaveFormat f = compress && bits == 16 ? WaveFormat{rate, 8, 1} : WaveFormat{rate, bits, channels};
    if (int error = setWaveFormat(f)) return error;
    while (length > 0) {
        while (device_.blocksInFlight() >= kMaxInFlight) {
            if (stopForKey()) {
                waveStop();
                return 0;
            }
            keys_.delayMs(10);
        }
        if (stopForKey()) {
            waveStop();
            break;
        }
        size_t n = std::min(length, kBlockSize);
        if (compress) {
            std::memcpy(piece_, samples, n);
            queueBlock(piece_, compressPitchPeriods(piece_, n, bits, rate));
        } else {
            queueBlock(samples, n);
        }
        samples += n;
        length -= n;
    }
    return 0;
}

int WaveQueue::playWaveMemory(std::string_view w) {
    fileError_.clear();
    WaveView wave;
    if (!parseWave(w, wave, fileError_)) return -1;
    const WaveLayout& f = wave.layout;
    return playSamples(reinterpret_cast<const uint8_t*>(wave.samples.data()), wave.samples.size(), f.rate, f.channels, f.bits);
}

int WaveQueue::playFile(const std::string& path) {
    fileError_.clear();
    if (stopForKey()) {
        waveStop();
        return 0;
    }
    if (cutSpeech) {
        // A recorded fast version in the "rapido" folder beside the file is played as it is.
        size_t slash = path.find_last_of("/\\");
        std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
        std::string fast = folder + "rapido/" + path.substr(slash == std::string::npos ? 0 : slash + 1);
        if (files_.fileExists(fast)) {
            cutSpeech = false;
            int result = playFile(fast);
            cutSpeech = true;
            return result;
        }
    }
    auto file = files_.openForReading(path);
    if (!file) {
        fileError_ = files_.fileExists(path) ? "n\xE3o pode ser aberto" : "n\xE3o existe";
        return -1;
    }
    FileBytes bytes(*file);
    WaveLayout wave;
    if (!readWaveHeader(bytes, wave, fileError_)) return -1;
    uint64_t remaining = wave.dataLength;
    int result = 0;
    while (remaining > 0 && result == 0 && !stopForKey()) {
        // Between 8193 and 8447 bytes left: 7936 now, so that no last piece is under 256 bytes.
        size_t n = remaining > kBlockSize && remaining < kBlockSize + 256 ? 7936 : static_cast<size_t>(std::min<uint64_t>(remaining, kBlockSize));
        long got = file->read(reinterpret_cast<char*>(read_), n);
        if (got <= 0) {
            // What was there has been played; the rest of the data chunk is missing.
            fileError_ = kWaveDataCutShort;
            result = -1;
            break;
        }
        result = playSamples(read_, static_cast<size_t>(got), wave.rate, wave.channels, wave.bits);
        remaining -= static_cast<uint64_t>(got);
    }
    if (!noWait)
        while (waveBusy()) keys_.delayMs(10);
    return result;
}

}  // namespace oralix
