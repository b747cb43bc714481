// The WAVE reader: any bytes are refused with a reason or give a format in range and samples
// that lie inside the bytes; a wave read whole and a wave read piece by piece agree.
#include <algorithm>
#include <cstring>

#include "base/wave_file.h"
#include "fuzz/fuzz_check.h"

using namespace oralix;

namespace {

// Bytes handed out in small pieces, as a file is read.
class PieceSource : public WaveByteSource {
public:
    explicit PieceSource(std::string_view bytes) : bytes_(bytes) {}
    size_t read(char* into, size_t n) override {
        size_t count = std::min(n, bytes_.size() - at_);
        std::memcpy(into, bytes_.data() + at_, count);
        at_ += count;
        return count;
    }
    bool skip(uint64_t n) override {
        if (n > bytes_.size() - at_) {
            at_ = bytes_.size();
            return false;
        }
        at_ += static_cast<size_t>(n);
        return true;
    }
    size_t at() const { return at_; }

private:
    std::string_view bytes_;
    size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes = fuzz::asText(data, size);
    WaveView wave;
    std::string reason;
    bool whole = parseWave(bytes, wave, reason);
    if (!whole) {
        fuzz::check(!reason.empty(), "a refusal gives its reason");
    } else {
        fuzz::check(waveFormatProblem(wave.layout.rate, wave.layout.channels, wave.layout.bits).empty(),
                    "an accepted format is in range");
        fuzz::check(wave.samples.data() >= bytes.data() &&
                        wave.samples.data() + wave.samples.size() <= bytes.data() + bytes.size(),
                    "the samples lie inside the bytes");
        fuzz::check(wave.samples.size() <= wave.layout.dataLength, "no more samples than the chunk declares");
        fuzz::check(wave.complete == (wave.samples.size() == wave.layout.dataLength), "complete means all of the chunk");
    }

    PieceSource source(bytes);
    WaveLayout layout;
    std::string pieceReason;
    bool pieces = readWaveHeader(source, layout, pieceReason);
    if (whole) {
        fuzz::check(pieces, "what is read whole is read in pieces too");
        fuzz::check(layout.rate == wave.layout.rate && layout.channels == wave.layout.channels &&
                        layout.bits == wave.layout.bits && layout.dataOffset == wave.layout.dataOffset,
                    "both readers find the same format and data");
        fuzz::check(source.at() == layout.dataOffset, "the source stops at the first sample");
    }
    return 0;
}
