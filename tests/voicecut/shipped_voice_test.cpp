// The voice shipped in data/: what the tool writes today, and sound by its checks.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "frontend/diphone_list.h"
#include "platform/espeak_synthesis.h"
#include "psola/synthesis_check.h"
#include "psola/voice_file.h"
#include "voicecut/voice_builder.h"
#include "voicecut/voice_check.h"

namespace oralix {
namespace {

// The shipped voice is found relative to the test source folder that the build passes in through
// ORALIX_TEST_SOURCE_DIR.
const std::string kVoicecutFolder = std::string(ORALIX_TEST_SOURCE_DIR) + "/../data/oxhome/aureatts/";

// Reads the whole file as bytes. A file that cannot be opened gives an empty string, which then
// fails to parse.
std::string voicecutRead(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// voice is empty when parsing failed, and reason then holds the parser's explanation.
struct VoicecutShipped {
    std::string bytes;
    std::optional<VoiceFile> voice;
    std::string reason;
};

const VoicecutShipped& voicecutShipped() {
    // A function-local static, so the file is read and parsed once and all tests share the result.
    static const VoicecutShipped shipped = [] {
        VoicecutShipped s;
        s.bytes = voicecutRead(kVoicecutFolder + "br4");
        s.voice = VoiceFile::parse(s.bytes, s.reason);
        return s;
    }();
    return shipped;
}

// Splits at the first dash, so "s2-t" gives "s2" and "t". Either half may come back null if it
// names no phone, and callers check this.
PhonePair voicecutPair(const std::string& name) {
    const size_t dash = name.find('-');
    return {findPhone(name.substr(0, dash)), findPhone(name.substr(dash + 1))};
}

TEST(VoicecutShippedVoice, IsTheInventoryAndItsListUnderEightMegabytes) {
    const VoicecutShipped& shipped = voicecutShipped();
    ASSERT_TRUE(shipped.voice) << shipped.reason;
    // 8 MiB, with the rate fixed at 16 kHz.
    EXPECT_LT(shipped.bytes.size(), 8u * 1024 * 1024);
    EXPECT_EQ(shipped.voice->sampleRate(), 16000u);
    std::vector<std::string> inventory;
    for (const PhonePair& pair : diphoneInventory()) inventory.push_back(pair.name());
    std::sort(inventory.begin(), inventory.end());
    // The voice's names must equal the inventory once sorted, so the file is expected to list its
    // diphones in sorted order.
    EXPECT_EQ(shipped.voice->diphoneNames(), inventory);
    const std::string list = voicecutRead(kVoicecutFolder + "portug.dfn");
    // The shipped list file must be exactly the text that diphoneListText writes for the current
    // inventory.
    EXPECT_EQ(list, diphoneListText(diphoneInventory()));
    // The front end reads it as the same diphones.
    const frontend::DiphoneList read = frontend::DiphoneList::read(list);
    EXPECT_EQ(read.diphones(), inventory);
    EXPECT_TRUE(read.contains("s2", "t"));
}

TEST(VoicecutShippedVoice, PassesItsChecks) {
    const VoicecutShipped& shipped = voicecutShipped();
    ASSERT_TRUE(shipped.voice) << shipped.reason;
    BuiltVoice voice;
    voice.sampleRate = shipped.voice->sampleRate();
    // The number of samples in one period at the voice's default pitch.
    voice.period = voice.sampleRate / shipped.voice->defaultPitchHz();
    std::vector<PhonePair> pairs;
    for (const std::string& name : shipped.voice->diphoneNames()) {
        const DiphoneSound sound = *shipped.voice->diphoneSound(name);
        pairs.push_back(voicecutPair(name));
        ASSERT_NE(pairs.back().first, nullptr) << name;
        ASSERT_NE(pairs.back().second, nullptr) << name;
        // Rebuilds each record from the file: name, samples, middle and pitch marks, copied into
        // new vectors.
        voice.diphones.push_back({name, {sound.samples.begin(), sound.samples.end()}, sound.middle,
                                  {sound.marks.begin(), sound.marks.end()}});
    }
    const VoiceCheck check = checkVoice(pairs, voice);
    // On failure, the message shows the first silent diphone, or the first noisy one if none are
    // silent.
    EXPECT_TRUE(check.passed()) << (check.silent.empty() ? check.noisy.front() : check.silent.front());
    EXPECT_GT(check.voicedPeriods, 10000u);
    // Integer form of periodsOffPitch / voicedPeriods < 2 %, avoiding division.
    EXPECT_LT(check.periodsOffPitch * 100, check.voicedPeriods * 2);  // under 2 % off by more than 5 %
}

TEST(VoicecutShippedVoice, TheEngineSpeaksItAtTheAskedDurationsAndPitch) {
    // Every vowel after consonants of each kind, clusters, codas and both ends of an
    // utterance, at pitches below and above the voice's own and along a glide.
    const VoicecutShipped& shipped = voicecutShipped();
    ASSERT_TRUE(shipped.voice) << shipped.reason;
    // Each line gives a phone and its duration in ms, then optional pairs of a position in percent
    // and a pitch in Hz. For example, "@ 120 0 130 100 100" glides from 130 Hz to 100 Hz over 120
    // ms.
    const std::string input =
        "_ 100\np 70\na 120 50 95\nt 60\ne 110 50 100\nm 70\ni 120 50 135\ns 80\nt 60\noo 110 50 120\n"
        "k 60\nw 40\nam 130 50 110\nd 60\nu 100 50 105\nl 60\nee 120 50 125\nr2 60\nx 90\nom 120 50 115\n"
        "b 60\nr 40\nim 110 50 100\nf 80\num 110 50 90\nnh 70\no 100 50 112\nlh 70\nem 110 50 118\n"
        "v 70\ny 60 50 120\ntx 90\n@ 120 0 130 100 100\ns2 90\n_ 150\n";
    PsolaEngine engine(*shipped.voice);
    // init is expected to return 0 before synthesis.
    ASSERT_EQ(engine.init(), 0);
    const std::vector<int16_t> samples = synthesizeAll(engine, input);
    ASSERT_EQ(engine.lastError(), 0) << engine.lastErrorText();
    // Compares the synthesized samples with the durations and pitch targets that the engine was
    // asked for.
    const SynthesisCheck check = checkSynthesis(engine, *shipped.voice, samples);
    EXPECT_TRUE(check.lengthMatches);
    EXPECT_EQ(check.phonesOutside, 0u) << check.worstDurationMs;
    EXPECT_EQ(check.targetsOutside, 0u) << check.worstPitchHz;
    EXPECT_EQ(check.targetsUnmeasured, 0u);
    EXPECT_EQ(check.clippedSamples, 0u);
    EXPECT_TRUE(check.silencesSilent);
}

TEST(VoicecutShippedVoice, AHandfulRebuiltWithEspeakAreByteIdentical) {
    std::string error;
    // instance returns null, with a reason in error, when espeak-ng cannot start, and the test is
    // skipped rather than failed.
    EspeakSynthesis* espeak = EspeakSynthesis::instance(error);
    if (espeak == nullptr) GTEST_SKIP() << "libespeak-ng's data is missing (scripts/setup installs it): " << error;
    const VoicecutShipped& shipped = voicecutShipped();
    ASSERT_TRUE(shipped.voice) << shipped.reason;

    // Cases that cover pauses at both ends, affricates, glides, codas, nasal vowels, clusters and
    // the pause-pause pair.
    const std::vector<std::string> names = {"_-p", "p-a", "a-_", "tx-i", "i-a", "s2-t", "am-r2", "k-w", "y-s2", "_-_", "p-r", "lh-oo"};
    std::vector<PhonePair> pairs;
    for (const std::string& name : names) pairs.push_back(voicecutPair(name));
    BuiltVoice rebuilt;
    // Rebuilt with default settings, these must match the shipped bytes exactly.
    ASSERT_TRUE(buildVoice(*espeak, pairs, VoiceBuildSettings{}, rebuilt, error)) << error;
    EXPECT_EQ(rebuilt.pitchHz, static_cast<uint32_t>(shipped.voice->defaultPitchHz()));
    ASSERT_EQ(rebuilt.diphones.size(), names.size());
    for (const DiphoneRecord& d : rebuilt.diphones) {
        SCOPED_TRACE(d.name);
        const std::optional<DiphoneSound> sound = shipped.voice->diphoneSound(d.name);
        ASSERT_TRUE(sound);
        EXPECT_EQ(d.middle, sound->middle);
        // The four-iterator std::equal also fails when the lengths differ.
        EXPECT_TRUE(std::equal(d.samples.begin(), d.samples.end(), sound->samples.begin(), sound->samples.end()));
        EXPECT_TRUE(std::equal(d.marks.begin(), d.marks.end(), sound->marks.begin(), sound->marks.end()));
    }
}

}  // namespace
}  // namespace oralix
