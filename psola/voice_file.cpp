/*
 * Writes and reads the binary voice file. Its layout is the magic, four little-endian 32-bit
 * header fields (sample rate, default pitch, diphone count, total samples), then an index of
 * records sorted by name, then all samples as little-endian 16-bit values. Each record holds a
 * one-byte name length, the name, the first sample, the length, the middle, the mark count, and 5
 * bytes per mark: a 32-bit position and a voiced byte. The writer and `parse` enforce the same
 * layout rules through `layoutProblem`. Because parsed entries are strictly sorted, `find` can use
 * binary search, and `diphoneSound` returns spans into the VoiceFile's own storage.
 */
#include "psola/voice_file.h"

#include <algorithm>
#include <limits>

#include "base/little_endian.h"
#include "base/text.h"

namespace oralix {

namespace {

constexpr size_t kHeaderSize = 8 + 4 * 4;

std::string number(uint64_t n) { return decimal(static_cast<int64_t>(n)); }

// The rules a diphone's layout must keep, shared by the writer and the reader.
std::string layoutProblem(std::string_view name, uint64_t length, uint64_t middle, const std::vector<PitchMark>& marks) {
    std::string where = "diphone \"" + std::string(name) + "\": ";
    // The name length is written as one byte, so a name must be 1 to 255 bytes long.
    if (name.empty() || name.size() > 255) return where + "name of " + number(name.size()) + " bytes";
    if (length == 0) return where + "no samples";
    // `middle` must leave both halves non-empty; e.g. a length of 100 allows 1 to 99.
    if (middle == 0 || middle >= length) return where + "middle " + number(middle) + " outside 1.." + number(length - 1);
    if (marks.empty()) return where + "no marks";
    for (size_t i = 0; i < marks.size(); ++i) {
        if (marks[i].position >= length) return where + "mark " + number(i) + " past the end";
        // Positions must strictly increase, so no two marks share a sample.
        if (i > 0 && marks[i].position <= marks[i - 1].position) return where + "marks not increasing at " + number(i);
    }
    return {};
}

// Reads the bytes in order; every read checks that the bytes are there.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
    bool u8(uint32_t& v) {
        // Each read keeps `at_` at or below the size, so this subtraction cannot wrap; a failed
        // read leaves `at_` unchanged.
        if (bytes_.size() - at_ < 1) return false;
        v = static_cast<unsigned char>(bytes_[at_++]);
        return true;
    }
    bool u32(uint32_t& v) {
        if (bytes_.size() - at_ < 4) return false;
        v = readLe32(bytes_.data() + at_);
        at_ += 4;
        return true;
    }
    bool text(size_t n, std::string& out) {
        if (bytes_.size() - at_ < n) return false;
        out.assign(bytes_.substr(at_, n));
        at_ += n;
        return true;
    }
    size_t left() const { return bytes_.size() - at_; }
    size_t at() const { return at_; }

private:
    std::string_view bytes_;
    size_t at_ = 0;
};

}  // namespace

std::string diphoneRecordProblem(const DiphoneRecord& record) {
    // The length goes into a 32-bit field.
    if (record.samples.size() > std::numeric_limits<uint32_t>::max()) return "diphone \"" + record.name + "\": too long";
    return layoutProblem(record.name, record.samples.size(), record.middle, record.marks);
}

bool writeVoiceFile(uint32_t sampleRate, uint32_t defaultPitchHz, std::vector<DiphoneRecord> diphones,
                    std::string& bytes, std::string& reason) {
    bytes.clear();
    if (diphones.empty()) {
        reason = "no diphones";
        return false;
    }
    // `diphones` is a by-value parameter, so sorting leaves the caller's vector as it was; sorting
    // makes the index searchable and puts equal names next to each other.
    std::sort(diphones.begin(), diphones.end(), [](const DiphoneRecord& a, const DiphoneRecord& b) { return a.name < b.name; });
    uint64_t total = 0;
    for (size_t i = 0; i < diphones.size(); ++i) {
        reason = diphoneRecordProblem(diphones[i]);
        // After sorting, a duplicate name can only sit next to its twin, so comparing neighbours
        // finds it.
        if (reason.empty() && i > 0 && diphones[i].name == diphones[i - 1].name)
            reason = "diphone \"" + diphones[i].name + "\" twice";
        if (!reason.empty()) return false;
        total += diphones[i].samples.size();
    }
    // Sample offsets and the total are written in 32 bits.
    if (total > std::numeric_limits<uint32_t>::max()) {
        reason = "more samples than the format holds";
        return false;
    }
    bytes.append(kVoiceFileMagic);
    appendLe32(bytes, sampleRate);
    appendLe32(bytes, defaultPitchHz);
    appendLe32(bytes, static_cast<uint32_t>(diphones.size()));
    appendLe32(bytes, static_cast<uint32_t>(total));
    // A running offset into the sample block; lengths of 300 and 500 give first samples 0 and 300.
    uint32_t first = 0;
    for (const DiphoneRecord& d : diphones) {
        bytes += static_cast<char>(d.name.size());
        bytes += d.name;
        appendLe32(bytes, first);
        appendLe32(bytes, static_cast<uint32_t>(d.samples.size()));
        appendLe32(bytes, d.middle);
        appendLe32(bytes, static_cast<uint32_t>(d.marks.size()));
        for (const PitchMark& m : d.marks) {
            appendLe32(bytes, m.position);
            bytes += static_cast<char>(m.voiced ? 1 : 0);
        }
        first += static_cast<uint32_t>(d.samples.size());
    }
    // Samples follow the whole index in the same sorted order, which matches the offsets written
    // above.
    for (const DiphoneRecord& d : diphones)
        for (int16_t s : d.samples) appendLe16(bytes, static_cast<uint16_t>(s));
    reason.clear();
    return true;
}

std::optional<VoiceFile> VoiceFile::parse(std::string_view bytes, std::string& reason) {
    ByteReader in(bytes);
    std::string magic;
    if (!in.text(kVoiceFileMagic.size(), magic) || magic != kVoiceFileMagic) {
        reason = "not a voice file (bad magic)";
        return std::nullopt;
    }
    VoiceFile voice;
    uint32_t rate = 0, pitch = 0, count = 0, total = 0;
    if (!in.u32(rate) || !in.u32(pitch) || !in.u32(count) || !in.u32(total)) {
        reason = "truncated header";
        return std::nullopt;
    }
    if (rate != static_cast<uint32_t>(kPsolaSampleRate)) {
        reason = "sample rate " + number(rate) + ", not " + number(kPsolaSampleRate);
        return std::nullopt;
    }
    // This is the same open bound on pitch that the input parser uses.
    if (pitch == 0 || pitch >= kMaxPitchHz) {
        reason = "default pitch " + number(pitch) + " Hz out of range";
        return std::nullopt;
    }
    if (count == 0) {
        reason = "no diphones";
        return std::nullopt;
    }
    // Each record takes at least 22 bytes: a count past what the bytes can hold is refused
    // before anything is reserved for it.
    if (count > in.left() / 22) {
        reason = "truncated index (" + number(count) + " diphones declared)";
        return std::nullopt;
    }
    voice.sampleRate_ = rate;
    voice.defaultPitchHz_ = pitch;
    voice.entries_.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        Entry e;
        uint32_t nameLength = 0, marks = 0;
        if (!in.u8(nameLength) || !in.text(nameLength, e.name) || !in.u32(e.firstSample) || !in.u32(e.length) ||
            !in.u32(e.middle) || !in.u32(marks)) {
            reason = "truncated index at diphone " + number(i);
            return std::nullopt;
        }
        // Each mark takes 5 bytes; the check comes before `resize`, so a huge declared count
        // allocates nothing.
        if (marks > in.left() / 5) {
            reason = "truncated marks of diphone \"" + e.name + "\"";
            return std::nullopt;
        }
        e.marks.resize(marks);
        // The check above guarantees the bytes for every mark, so these reads cannot fail and
        // their results are not checked.
        for (PitchMark& m : e.marks) {
            uint32_t voiced = 0;
            in.u32(m.position);
            in.u8(voiced);
            if (voiced > 1) {
                reason = "diphone \"" + e.name + "\": voiced flag " + number(voiced);
                return std::nullopt;
            }
            m.voiced = voiced == 1;
        }
        reason = layoutProblem(e.name, e.length, e.middle, e.marks);
        if (!reason.empty()) return std::nullopt;
        // The sum is taken in 64 bits so that it cannot wrap past the 32-bit range.
        if (static_cast<uint64_t>(e.firstSample) + e.length > total) {
            reason = "diphone \"" + e.name + "\": samples outside the block";
            return std::nullopt;
        }
        // Names must strictly increase, which keeps entries sorted and unique, as `find` requires.
        if (!voice.entries_.empty() && !(voice.entries_.back().name < e.name)) {
            reason = "diphone \"" + e.name + "\" out of order or repeated";
            return std::nullopt;
        }
        voice.entries_.push_back(std::move(e));
    }
    // The block must hold exactly two bytes per sample and nothing after them.
    if (in.left() != static_cast<uint64_t>(total) * 2) {
        reason = in.left() < static_cast<uint64_t>(total) * 2 ? "truncated samples" : "extra bytes after the samples";
        return std::nullopt;
    }
    voice.samples_.resize(total);
    const char* p = bytes.data() + in.at();
    // Each index is widened to size_t before doubling, so `2 * i` cannot overflow 32 bits.
    for (uint32_t i = 0; i < total; ++i) voice.samples_[i] = static_cast<int16_t>(readLe16(p + 2 * static_cast<size_t>(i)));
    reason.clear();
    return voice;
}

const VoiceFile::Entry* VoiceFile::find(std::string_view name) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), name,
                               [](const Entry& e, std::string_view n) { return std::string_view(e.name) < n; });
    if (it == entries_.end() || it->name != name) return nullptr;
    return &*it;
}

std::optional<size_t> VoiceFile::diphoneLength(std::string_view diphone) const {
    const Entry* e = find(diphone);
    if (!e) return std::nullopt;
    return e->length;
}

std::optional<DiphoneSound> VoiceFile::diphoneSound(std::string_view diphone) const {
    const Entry* e = find(diphone);
    if (!e) return std::nullopt;
    // The spans point into this VoiceFile's vectors and are valid only while the VoiceFile lives
    // unchanged.
    return DiphoneSound{std::span<const int16_t>(samples_.data() + e->firstSample, e->length), e->middle,
                        std::span<const PitchMark>(e->marks)};
}

std::vector<std::string> VoiceFile::diphoneNames() const {
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const Entry& e : entries_) names.push_back(e.name);
    return names;
}

}  // namespace oralix
