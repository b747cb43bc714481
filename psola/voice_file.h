// The voice file of the synthesis engine: diphones cut from recorded carrier words, each with
// its samples, the point where its first phone ends and its pitch marks. Binary, little-endian:
//
//   char[8] "ORXDIPH1"; u32 sampleRate; u32 defaultPitchHz; u32 diphoneCount; u32 totalSamples;
//   diphoneCount records, sorted by name in byte order, names unique:
//     u8 nameLength, the name ("first-second"), u32 firstSample, u32 length, u32 middle,
//     u32 markCount, then markCount times (u32 position, u8 voiced);
//   totalSamples i16 samples.
//
// A diphone has length > 0 samples, 0 < middle < length, at least one mark, marks strictly
// increasing and inside the diphone, voiced 0 or 1, and its samples inside the block. Voiced
// marks are pitch epochs (one a period, at its main peak); unvoiced stretches carry a mark
// every 80 samples. The reader takes the bytes (opening the file is the caller's job) and
// refuses anything else with a technical reason; the writer checks the same rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "psola/engine.h"

namespace oralix {

inline constexpr std::string_view kVoiceFileMagic = "ORXDIPH1";
// The spacing of the marks over unvoiced stretches.
inline constexpr uint32_t kUnvoicedMarkStep = 80;

// One diphone as the writer takes it.
struct DiphoneRecord {
    std::string name;  // "first-second", 1 to 255 bytes
    std::vector<int16_t> samples;
    uint32_t middle = 0;
    std::vector<PitchMark> marks;
};

// What is wrong with a record (empty when it can be written).
std::string diphoneRecordProblem(const DiphoneRecord& record);

// The bytes of a voice file of the given diphones (sorted here by name). False with the reason
// when a record is malformed, two share a name or there are none.
bool writeVoiceFile(uint32_t sampleRate, uint32_t defaultPitchHz, std::vector<DiphoneRecord> diphones,
                    std::string& bytes, std::string& reason);

// A voice read from its file's bytes.
class VoiceFile : public PsolaVoice {
public:
    // Nothing, with the reason, when the bytes are not a well-formed voice file.
    static std::optional<VoiceFile> parse(std::string_view bytes, std::string& reason);

    std::optional<size_t> diphoneLength(std::string_view diphone) const override;
    double defaultPitchHz() const override { return defaultPitchHz_; }
    std::optional<DiphoneSound> diphoneSound(std::string_view diphone) const override;

    uint32_t sampleRate() const { return sampleRate_; }
    size_t diphoneCount() const { return entries_.size(); }
    // The diphones' names in file order (byte order).
    std::vector<std::string> diphoneNames() const;

private:
    struct Entry {
        std::string name;
        uint32_t firstSample = 0;
        uint32_t length = 0;
        uint32_t middle = 0;
        std::vector<PitchMark> marks;
    };
    const Entry* find(std::string_view name) const;

    uint32_t sampleRate_ = 0;
    double defaultPitchHz_ = 0;
    std::vector<Entry> entries_;
    std::vector<int16_t> samples_;
};

}  // namespace oralix
