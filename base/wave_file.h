// RIFF WAVE files: the one reader every part of the program uses to find the format and the
// samples of a wave (in memory or read piece by piece from a file), and the 44-byte header
// written in front of the program's own in-memory sounds.
//
// The reader takes format chunks of any size (16, 18, 40 bytes...), the extensible format
// when its sub-format is PCM, chunks of odd size with their pad byte, and skips every chunk
// other than "fmt " and "data" (LIST, fact, JUNK...) before the data. Chunk names are compared
// without regard to case. A file it cannot take is refused with a reason in plain Portuguese
// words (Windows-1252); formats out of range are refused so that no caller's arithmetic on them
// can overflow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace oralix {

// The sample formats the program plays.
constexpr int kMinWaveRate = 1000;
constexpr int kMaxWaveRate = 384000;
constexpr int kMaxWaveChannels = 8;

// Empty when rate, channels and bits (8, 16, 24 or 32) are in range, else what is wrong.
std::string waveFormatProblem(int64_t rate, int64_t channels, int64_t bits);

// The format of a PCM wave and where its samples are.
struct WaveLayout {
    int rate = 0, channels = 0, bits = 0;
    bool floating = false;    // IEEE float samples of 32 or 64 bits (only when the reader takes them)
    uint64_t dataOffset = 0;  // the first sample's offset in the file
    uint32_t dataLength = 0;  // the data chunk's length as the chunk declares it (no pad byte)
};

// What the reader needs of a file: bytes in order.
class WaveByteSource {
public:
    virtual ~WaveByteSource() = default;
    // Reads up to n bytes: the count read, short only at the end (or on an error).
    virtual size_t read(char* into, size_t n) = 0;
    // Passes over n bytes; false when it cannot (a source may also report success and let
    // the next read come back short).
    virtual bool skip(uint64_t n) = 0;
};

// Which sample encodings a reader takes: the wave queue plays integer PCM only; a media file
// that is decoded before it plays may also hold floating-point samples.
enum class WaveSamples { Pcm, PcmOrFloat };

// Reads the header of a wave up to its first sample (the source is then at dataOffset).
// False with the reason when the bytes are no PCM wave the program can play.
bool readWaveHeader(WaveByteSource& in, WaveLayout& out, std::string& reason, WaveSamples accepted = WaveSamples::Pcm);

// A whole wave in memory. A data chunk cut short by the end of the bytes gives the samples
// that are there, and `complete` tells it.
struct WaveView {
    WaveLayout layout;
    std::string_view samples;
    bool complete = true;
};
bool parseWave(std::string_view bytes, WaveView& out, std::string& reason, WaveSamples accepted = WaveSamples::Pcm);
// The reason given for a wave whose data chunk is cut short, once its samples are played.
constexpr const char* kWaveDataCutShort = "o bloco de dados est\xE1 incompleto";

// The format of the recorded letters and words and of the synthesizer's units.
constexpr int kSpeechRate = 11025;
// A recording joined with others into speech: parseWave, and the format must be 11,025 Hz,
// 8 bits, mono.
bool parseSpeechRecording(std::string_view bytes, WaveView& out, std::string& reason);

// The 44-byte header of a PCM wave of dataLength bytes of samples.
std::string pcmWaveHeader(int rate, int bits, int channels, uint32_t dataLength);

}  // namespace oralix
