// The voice file: what the writer writes the reader reads back, and every malformed form of
// the bytes is refused with its reason.
#include <gtest/gtest.h>

#include <functional>

#include "base/little_endian.h"
#include "tests/psola/made_up_voice.h"

namespace oralix {
namespace {

// A voice file laid out field by field, so that each field can be spoiled on its own.
struct VoiceFileLayoutRecord {
    // One diphone's index entry: its name, the offset and count of its samples in the shared
    // sample block, the middle position, and its pitch marks as position and voiced-flag pairs.
    std::string name;
    uint32_t first = 0, length = 0, middle = 0;
    std::vector<std::pair<uint32_t, uint8_t>> marks;
};
// Every field has a default that the reader accepts. Each refusal case changes a single field, so
// the refusal can only come from that change.
struct VoiceFileLayout {
    std::string magic = "ORXDIPH1";
    uint32_t rate = 16000, pitch = 100;
    // If left unset, the count written is records.size(). Setting it lets the declared count
    // disagree with the records actually written, as in the "huge count" and "more declared than
    // written" cases.
    std::optional<uint32_t> count;  // the records' count unless set
    // The sample block holds 30 samples: the first record covers 0 to 10 and the second covers 10
    // to 30. Moving the second record's first to 11 reaches 31 and falls outside the block.
    uint32_t total = 30;
    std::vector<VoiceFileLayoutRecord> records = {{"_-a", 0, 10, 4, {{0, 0}, {5, 1}}}, {"a-_", 10, 20, 12, {{3, 1}}}};
    // Each sample takes two bytes, so 60 bytes fill the 30 samples. 59 bytes leaves the block
    // truncated, and 62 bytes adds one sample past the block.
    size_t sampleBytes = 60;  // bytes of samples actually written
    std::optional<size_t> cutAt;

    // The header is the magic followed by four 32-bit little-endian words, 24 bytes in all, so a
    // cut at 18 falls inside it. The first record's index entry then takes 1 + 3 + 16 + 10 = 30
    // bytes, so a cut at 40 falls inside the index.
    std::string bytes() const {
        std::string out = magic;
        appendLe32(out, rate);
        appendLe32(out, pitch);
        appendLe32(out, count.value_or(static_cast<uint32_t>(records.size())));
        appendLe32(out, total);
        for (const VoiceFileLayoutRecord& r : records) {
            // The name's length is written as a single byte ahead of the name.
            out += static_cast<char>(r.name.size());
            out += r.name;
            for (uint32_t v : {r.first, r.length, r.middle, static_cast<uint32_t>(r.marks.size())}) appendLe32(out, v);
            for (auto [position, voiced] : r.marks) {
                appendLe32(out, position);
                out += static_cast<char>(voiced);
            }
        }
        // Byte i is i*7 kept to its low eight bits. This gives known sample values without needing
        // a real recording.
        for (size_t i = 0; i < sampleBytes; ++i) out += static_cast<char>(i * 7);
        // The cut is applied last, to the finished bytes. A cut of 0 gives an empty string, which
        // the reader reports as bad magic.
        return cutAt ? out.substr(0, *cutAt) : out;
    }
};

TEST(PsolaVoiceFile, TheLayoutOfTheRefusalTestsIsAccepted) {
    std::string reason;
    auto voice = VoiceFile::parse(VoiceFileLayout().bytes(), reason);
    ASSERT_TRUE(voice) << reason;
    // The reported length is the record's sample count, not a byte count.
    EXPECT_EQ(voice->diphoneLength("a-_"), 20u);
    auto sound = voice->diphoneSound("_-a");
    ASSERT_TRUE(sound);
    // Sample 1 is made from bytes 2 and 3, which hold 14 and 21. Read little-endian, the low byte
    // comes first.
    EXPECT_EQ(sound->samples[1], static_cast<int16_t>(readLe16("\x0E\x15")));  // bytes 2 and 3: 14, 21
    EXPECT_EQ(sound->marks[1], (PitchMark{5, true}));
}

TEST(PsolaVoiceFile, MalformedBytesAreRefusedWithTheirReason) {
    struct Case {
        const char* what;
        std::function<void(VoiceFileLayout&)> spoil;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"bad magic", [](VoiceFileLayout& f) { f.magic = "ORXDIPH2"; }, "bad magic"},
        {"empty", [](VoiceFileLayout& f) { f.cutAt = 0; }, "bad magic"},
        {"header cut", [](VoiceFileLayout& f) { f.cutAt = 18; }, "truncated header"},
        {"other rate", [](VoiceFileLayout& f) { f.rate = 22050; }, "sample rate 22050"},
        {"no pitch", [](VoiceFileLayout& f) { f.pitch = 0; }, "default pitch"},
        {"pitch too high", [](VoiceFileLayout& f) { f.pitch = 9000; }, "default pitch"},
        {"no diphones", [](VoiceFileLayout& f) { f.count = 0; }, "no diphones"},
        {"huge count", [](VoiceFileLayout& f) { f.count = 0xFFFFFFFF; }, "truncated index"},
        {"more declared than written", [](VoiceFileLayout& f) { f.count = 3; f.sampleBytes = 0; }, "truncated"},
        {"index cut", [](VoiceFileLayout& f) { f.cutAt = 40; }, "truncated index"},
        {"marks cut", [](VoiceFileLayout& f) { f.records[1].marks.resize(200); f.cutAt = 200; }, "truncated marks"},
        {"empty name", [](VoiceFileLayout& f) { f.records[0].name = ""; }, "name of 0 bytes"},
        {"no samples", [](VoiceFileLayout& f) { f.records[0].length = 0; }, "no samples"},
        {"middle at 0", [](VoiceFileLayout& f) { f.records[0].middle = 0; }, "middle 0"},
        {"middle at the end", [](VoiceFileLayout& f) { f.records[0].middle = 10; }, "middle 10"},
        {"no marks", [](VoiceFileLayout& f) { f.records[1].marks.clear(); }, "no marks"},
        {"mark past the end", [](VoiceFileLayout& f) { f.records[0].marks[1].first = 10; }, "past the end"},
        {"marks out of order", [](VoiceFileLayout& f) { f.records[0].marks[1].first = 0; }, "not increasing"},
        {"voiced flag 2", [](VoiceFileLayout& f) { f.records[0].marks[0].second = 2; }, "voiced flag 2"},
        {"samples outside", [](VoiceFileLayout& f) { f.records[1].first = 11; }, "outside the block"},
        {"huge offset", [](VoiceFileLayout& f) { f.records[1].first = 0xFFFFFFF0; }, "outside the block"},
        {"unsorted", [](VoiceFileLayout& f) { std::swap(f.records[0], f.records[1]); }, "out of order"},
        {"repeated", [](VoiceFileLayout& f) { f.records[1].name = "_-a"; }, "out of order or repeated"},
        {"samples cut", [](VoiceFileLayout& f) { f.sampleBytes = 59; }, "truncated samples"},
        {"extra bytes", [](VoiceFileLayout& f) { f.sampleBytes = 62; }, "extra bytes"},
    };
    for (const Case& c : cases) {
        VoiceFileLayout layout;
        c.spoil(layout);
        std::string reason;
        // Every case starts from a fresh layout, so spoiled fields never carry over from one case
        // to the next.
        EXPECT_FALSE(VoiceFile::parse(layout.bytes(), reason)) << c.what;
        // Only a part of the reason is matched, so the wording around it can change without
        // breaking the test.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    }
}

TEST(PsolaVoiceFile, WhatIsWrittenIsReadBackAndWrittenAgainTheSame) {
    std::string bytes = madeUpVoiceBytes(madeUpPhones(), 110);
    std::string reason;
    auto voice = VoiceFile::parse(bytes, reason);
    ASSERT_TRUE(voice) << reason;
    EXPECT_EQ(voice->sampleRate(), 16000u);
    EXPECT_DOUBLE_EQ(voice->defaultPitchHz(), 110);
    // The count, the sorted names and "_-_" sorting first all come from the made-up phones and
    // from '_' sorting below lowercase letters.
    ASSERT_EQ(voice->diphoneCount(), 25u);
    std::vector<std::string> names = voice->diphoneNames();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(names.front(), "_-_");
    // Lookups by a name the voice lacks give an empty result, not an error.
    EXPECT_FALSE(voice->diphoneLength("a-x"));
    EXPECT_FALSE(voice->diphoneSound("a-"));

    // Each diphone as made, in an order other than the file's; written again, the same bytes.
    std::vector<DiphoneRecord> again;
    // The diphones are gathered in reverse name order. The rewritten bytes can only match the
    // original if the writer sorts the records itself.
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        auto sound = voice->diphoneSound(*it);
        ASSERT_TRUE(sound) << *it;
        EXPECT_EQ(voice->diphoneLength(*it), sound->samples.size());
        again.push_back({*it, {sound->samples.begin(), sound->samples.end()}, sound->middle, {sound->marks.begin(), sound->marks.end()}});
    }
    auto phones = madeUpPhones();
    // Making the diphone again with the same pitch must reproduce exactly what was read back. This
    // shows the reader keeps samples, middle and marks unchanged.
    DiphoneRecord made = madeUpDiphone("a", phones["a"], "s", phones["s"], 110);
    const DiphoneRecord& read = *std::find_if(again.begin(), again.end(), [](const DiphoneRecord& d) { return d.name == "a-s"; });
    EXPECT_EQ(read.samples, made.samples);
    EXPECT_EQ(read.middle, made.middle);
    EXPECT_EQ(read.marks, made.marks);
    std::string rewritten;
    ASSERT_TRUE(writeVoiceFile(16000, 110, again, rewritten, reason)) << reason;
    // Reading and then writing again is checked byte for byte, header and sample block included.
    EXPECT_EQ(rewritten, bytes);
}

TEST(PsolaVoiceFile, TheWriterRefusesWhatTheReaderWouldRefuse) {
    // The smallest valid record: four samples, a middle strictly inside them, and two marks in
    // increasing order.
    DiphoneRecord good{"a-b", {1, 2, 3, 4}, 2, {{0, true}, {2, false}}};
    struct Case {
        const char* what;
        std::vector<DiphoneRecord> records;
        const char* reason;
    };
    // Each call copies the good record and spoils one field of the copy, so each case breaks
    // exactly one rule.
    auto with = [&](std::function<void(DiphoneRecord&)> spoil) {
        DiphoneRecord r = good;
        spoil(r);
        return r;
    };
    const std::vector<Case> cases = {
        {"none", {}, "no diphones"},
        {"twice", {good, good}, "twice"},
        {"long name", {with([](DiphoneRecord& r) { r.name.assign(256, 'a'); })}, "name of 256 bytes"},
        {"empty", {with([](DiphoneRecord& r) { r.samples.clear(); })}, "no samples"},
        {"middle", {with([](DiphoneRecord& r) { r.middle = 4; })}, "middle 4"},
        {"no marks", {with([](DiphoneRecord& r) { r.marks.clear(); })}, "no marks"},
        {"mark order", {with([](DiphoneRecord& r) { r.marks[1].position = 0; })}, "not increasing"},
    };
    for (const Case& c : cases) {
        // The output starts out non-empty so the test can check that a refused write leaves it
        // cleared rather than holding partial bytes.
        std::string bytes = "old", reason;
        EXPECT_FALSE(writeVoiceFile(16000, 100, c.records, bytes, reason)) << c.what;
        EXPECT_TRUE(bytes.empty()) << c.what;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    }
}

}  // namespace
}  // namespace oralix
