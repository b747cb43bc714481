// The diphone synthesizer: start-up codes for missing and corrupt files, index search,
// chunking, unit play with the stress state, the fallback chain, letter sounds, silences,
// noise and buffers played in pieces; and the voice that joins it to the translator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "base/wave_file.h"
#include "synth/diphone_synth.h"
#include "synth/diphone_voice.h"
#include "synth/voice_joins.h"

namespace oralix {
namespace {

namespace fs = std::filesystem;

struct RecordingSink : WaveSink {
    bool playWave(std::string_view wave) override {
        waves.emplace_back(wave);
        return waves.size() < stopAfter;
    }
    std::vector<std::string> waves;
    size_t stopAfter = 1000;
};

// One record of the index file.
std::string indexRecord(const std::string& name, uint16_t length, int32_t offset) {
    std::string r(1, static_cast<char>(name.size()));
    r += name;
    r.resize(9, '\0');
    appendLe16(r, length);
    appendLe32(r, static_cast<uint32_t>(offset));
    return r;
}

class Synth : public ::testing::Test {
protected:
    Synth() {
        std::string tmpl = (fs::temp_directory_path() / "oralix-synth-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        fs::create_directories(dir / "letras");
        fs::create_directories(dir / "difones");
        settings["dirLetras"] = (dir / "letras").string();
        settings["DIRDIFONES"] = (dir / "difones").string();
        write("difones/regras.rgr", "(A)=a\n(K)=k\n(Z)=z\n(S)=s\n");
        write("difones/portug.exc", "kasa=kaza\n");
        // Every unit is a run of one distinct byte value, below the noise range.
        units = {{"$A", 500}, {"$ACIRC", 700}, {"$AW", 600},  {"$AWTIL", 800}, {"$E", 500}, {"$K", 300},
                 {"$KA", 1000}, {"$KACIRC", 1100}, {"$NN", 900}, {"$RA", 1000}, {"$RR", 700}, {"$S", 400},
                 {"$T", 300},  {"$ZA", 1000}, {"$KI", 1000}};
        writeDatabase();
        files = makeSystemFiles();
        env.readSetting = [this](std::string_view, std::string_view key) {
            auto it = settings.find(std::string(key));
            return it == settings.end() ? std::string() : it->second;
        };
        env.hostPath = [](std::string_view name) {
            std::string p(name);
            for (char& c : p)
                if (c == '\\') c = '/';
            return p;
        };
    }
    ~Synth() override { fs::remove_all(dir); }

    void write(const std::string& name, const std::string& bytes) {
        std::ofstream((dir / name).string(), std::ios::binary) << bytes;
    }
    void writeDatabase() {
        std::string ind, dif;
        char value = 1;
        values.clear();
        for (const auto& [name, length] : units) {
            ind += indexRecord(name, static_cast<uint16_t>(length), static_cast<int32_t>(dif.size()));
            dif += std::string(length, value);
            values[value] = name.substr(1);
            ++value;
        }
        write("difones/DIFONES2.IND", ind);
        write("difones/DIFONES2.DIF", dif);
    }
    void writeLetter(int code, const std::string& samples) {
        write("letras/_" + std::to_string(code) + ".wav", pcmWaveHeader(11025, 8, 1, static_cast<uint32_t>(samples.size())) + samples);
    }

    // Lets heard() find the joins of the synthesizer's utterances in what the sink got.
    void watch(DiphoneSynth& s) {
        s.joinObserver = [this](size_t position) {
            size_t total = 0;
            for (const auto& w : sink.waves) total += w.size() - 44;
            if (position == 0) {
                // A new utterance: joins at or past the start are left from waves cleared since.
                std::erase_if(joins, [total](size_t j) { return j >= total; });
                utteranceStart = total;
            }
            joins.push_back(utteranceStart + position);
        };
    }

    // The samples played, as runs: unit name (or "_" silence, "N" noise) and length. The sound
    // between two joins is named by most of its samples (the synthesizer smooths the head of
    // each piece and fades the end of the utterance), and pieces of one name make one run.
    std::string heard(bool noiseOnly = false) const {
        std::string samples;
        for (const auto& w : sink.waves) {
            EXPECT_EQ(w.substr(0, 4), "RIFF");
            EXPECT_EQ(readLe32(w.data() + 40), w.size() - 44) << "header gives the data length";
            samples += w.substr(44);
        }
        auto name = [&](unsigned char v) {
            if (v == 128 && !noiseOnly) return std::string("_");
            if (v >= 88 && v <= 167) return std::string("N");
            if (values.count(static_cast<char>(v))) return values.at(static_cast<char>(v));
            return "#" + std::to_string(v);
        };
        std::vector<size_t> cuts{0, samples.size()};
        for (size_t j : joins)
            if (j < samples.size()) cuts.push_back(j);
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        std::vector<std::pair<std::string, size_t>> runs;
        for (size_t k = 0; k + 1 < cuts.size(); ++k) {
            std::map<std::string, size_t> count;
            for (size_t i = cuts[k]; i < cuts[k + 1]; ++i) ++count[name(static_cast<unsigned char>(samples[i]))];
            auto most = std::max_element(count.begin(), count.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
            size_t length = cuts[k + 1] - cuts[k];
            if (!runs.empty() && runs.back().first == most->first) runs.back().second += length;
            else runs.emplace_back(most->first, length);
        }
        std::string out;
        for (const auto& [what, length] : runs) out += (out.empty() ? "" : " ") + what + ":" + std::to_string(length);
        return out;
    }

    fs::path dir;
    std::map<std::string, std::string> settings;
    std::vector<std::pair<std::string, int>> units;
    std::map<char, std::string> values;
    std::unique_ptr<Files> files;
    SynthEnvironment env;
    RecordingSink sink;
    std::vector<size_t> joins;
    size_t utteranceStart = 0;
};

TEST_F(Synth, StartCodesForMissingAndCorruptFiles) {
    {
        DiphoneSynth s(*files, sink, env);
        EXPECT_EQ(s.start(), 0);
        EXPECT_TRUE(s.ready());
        EXPECT_EQ(s.lettersFolder(), (dir / "letras").string() + "\\");
        EXPECT_EQ(s.databaseName(), "DIFONES2");
        s.stop();
        EXPECT_FALSE(s.ready());
    }
    struct Case {
        const char* what;
        std::function<void()> damage;
        int code;
    } cases[] = {
        {"no diphone folder", [&] { settings["DIRDIFONES"] = (dir / "none").string(); }, 1},
        {"no index", [&] { fs::remove(dir / "difones/DIFONES2.IND"); }, 1},
        {"no data", [&] { fs::remove(dir / "difones/DIFONES2.DIF"); }, 1},
        {"index cut short", [&] { write("difones/DIFONES2.IND", indexRecord("$A", 10, 0) + "xyz"); }, 1},
        {"name too long", [&] { write("difones/DIFONES2.IND", std::string(1, '\x30') + std::string(14, 'A')); }, 1},
        {"unit beyond the data", [&] { write("difones/DIFONES2.IND", indexRecord("$A", 60000, 0)); }, 1},
        {"negative offset", [&] { write("difones/DIFONES2.IND", indexRecord("$A", 1, -5)); }, 1},
        {"no rules", [&] { fs::remove(dir / "difones/regras.rgr"); }, 2},
        {"no exceptions", [&] { fs::remove(dir / "difones/portug.exc"); }, 2},
    };
    for (const auto& c : cases) {
        auto saved = settings;
        writeDatabase();
        write("difones/regras.rgr", "(A)=a\n");
        write("difones/portug.exc", "");
        c.damage();
        DiphoneSynth s(*files, sink, env);
        EXPECT_EQ(s.start(), c.code) << c.what;
        EXPECT_FALSE(s.ready()) << c.what;
        s.speakPhonemes("[ka]");
        settings = saved;
    }
    EXPECT_TRUE(sink.waves.empty()) << "a voice that did not start says nothing";
}

// Without the letters folder the voice still starts and speaks its units; only single
// characters are silent (the speech core tells the user the folder is missing).
TEST_F(Synth, WithoutTheLettersFolderTheVoiceStillSpeaks) {
    writeLetter(98, std::string(250, static_cast<char>(70)));
    settings["dirLetras"] = (dir / "none").string();
    DiphoneSynth s(*files, sink, env);
    ASSERT_EQ(s.start(), 0);
    watch(s);
    EXPECT_EQ(s.lettersFolder(), (dir / "none").string() + "\\");
    s.setSynthTiming(0, 0, 0);
    s.speakPhonemes("[ka] [ /_b]");
    EXPECT_EQ(heard(true), "KA:1000");
}

TEST_F(Synth, DefaultFoldersWhenSettingsAreEmpty) {
    settings.clear();
    std::vector<std::string> asked;
    env.hostPath = [&asked](std::string_view name) {
        asked.emplace_back(name);
        return std::string("/nonexistent-oralix");
    };
    DiphoneSynth s(*files, sink, env);
    EXPECT_EQ(s.start(), 1);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0], "c:\\oxhome\\som\\difones");
    EXPECT_EQ(s.lettersFolder(), "c:\\oxhome\\som\\letras\\");
}

TEST(SynthIndex, ParseAndBinarySearch) {
    std::string ind = indexRecord("$ZA", 3, 0) + indexRecord("$A", 1, 3) + indexRecord("$AW", 2, 4) + indexRecord("$", 5, 6);
    std::vector<DiphoneSynth::IndexEntry> entries;
    ASSERT_TRUE(DiphoneSynth::parseIndex(ind, entries));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, "$") << "sorted, prefixes first";
    EXPECT_EQ(entries[1].name, "$A");
    EXPECT_EQ(entries[2].name, "$AW");
    EXPECT_EQ(entries[2].length, 2);
    EXPECT_EQ(entries[2].offset, 4);
    EXPECT_FALSE(DiphoneSynth::parseIndex(ind.substr(1), entries));
    EXPECT_TRUE(DiphoneSynth::parseIndex("", entries));
}

TEST_F(Synth, IndexLookupIsExactAndUpperCased) {
    DiphoneSynth s(*files, sink, env);
    ASSERT_EQ(s.start(), 0);
    watch(s);
    for (const auto& [name, length] : units) {
        const auto* e = s.findUnit(name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->length, length);
    }
    EXPECT_EQ(s.findUnit("$KAW"), nullptr);
    EXPECT_EQ(s.findUnit("$"), nullptr);
    s.setSynthTiming(0, 0, 0);
    s.speakPhonemes("[nn]");
    EXPECT_EQ(heard(), "NN:900") << "a name asked for in lower case is found";
}

TEST_F(Synth, ChunksWordPausesAndStress) {
    DiphoneSynth s(*files, sink, env);
    ASSERT_EQ(s.start(), 0);
    watch(s);
    s.speakPhonemes("[ k/A/ z/a]");
    EXPECT_EQ(heard(), "KA:1000 ZA:600") << "the stressed unit at full length, the other cut";
    sink.waves.clear();
    s.speakPhonemes("[ka][za]");
    EXPECT_EQ(heard(), "KA:600 _:100 ZA:600") << "one word pause between words, none after the last";
    ASSERT_EQ(sink.waves.size(), 1u);
    sink.waves.clear();
    s.setSynthTiming(900, 300, 250);
    s.speakPhonemes("[ka][a]");
    EXPECT_EQ(heard(), "KA:300 _:200 A:500") << "never below keep; two-character names are not cut; pause in blocks of 100";
    sink.waves.clear();
    s.setSynthTiming(900, 2000, 0);
    s.speakPhonemes("[ka]");
    EXPECT_EQ(heard(), "KA:1000") << "keep longer than the unit: its full length";
    sink.waves.clear();
    s.speakPhonemes("");
    s.speakPhonemes("[]");
    EXPECT_TRUE(sink.waves.empty());
}

TEST_F(Synth, ChunkCollection) {
    DiphoneSynth s(*files, sink, env);
    ASSERT_EQ(s.start(), 0);
    watch(s);
    struct Case {
        std::string text;
        std::vector<std::string> chunks;
    } cases[] = {
        {"[ k/A/ z/a]", {"", "kA", "za"}},
        {"[abcdefgh/ij/k]", {"abcdefghij", "k"}},
        {"[abcdefghi/jk]", {"abcdefghi", "jk"}},
        {"[ /_b]", {"", "_b"}},
        {"[ /_]]", {"", "_]"}},  // the pair, then its end
        {"[ /_,]", {"", ""}},
        {std::string(50, 'a'), {std::string(40, 'a'), std::string(10, 'a')}},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        std::vector<std::string> got;
        size_t pos = 0;
        while (pos < text.size()) got.push_back(s.nextChunk(text, pos));
        EXPECT_EQ(got, c.chunks) << text;
    }
}

TEST_F(Synth, ChunkSplitting) {
    DiphoneSynth s(*files, sink, env);
    ASSERT_EQ(s.start(), 0);
    watch(s);
    s.setSynthTiming(0, 0, 0);
    struct Case {
        const char* phonemes;
        const char* heard;
    } cases[] = {
        {"[tra]", "T:300 RA:1000"},           // two consonants: the first alone
        {"[kaw]", "KA:600 AW:600"},           // vowel and semivowel: 0.6 of the rest
        {"[ka~w]", "KACIRC:660 AWTIL:800"},   // nasal diphthong: closed vowel, then the diphthong
        {"[a~w]", "AWTIL:800"},
        {"[as]", "A:350 S:400"},              // final s: 0.7 of the rest
        {"[kas]", "KA:1000 S:400"},           // final consonant split off
        {"[karr]", "KA:1000 RR:700"},
        {"[_s]", "S:400"},                    // the letter sound of s, not a final s split off
    };
    writeLetter('s', std::string(400, static_cast<char>(12)));  // value of "$S"
    for (const auto& c : cases) {
        sink.waves.clear();
        s.speakPhonemes(c.phonemes);
        EXPECT_EQ(heard(), c.heard) << c.phonemes;
    }
}

TEST_F(Synth, FallbackChain) {
    DiphoneSynth s(*files, sink, env);
    ASSERT_EQ(s.start(), 0);
    watch(s);
    s.setSynthTiming(100, 0, 0);
    struct Case {
        const char* phonemes;
        const char* heard;
    } cases[] = {
        {"[ke]", "K:270 E:500"},                  // last vowel: the rest at 0.9, then the vowel
        {"[ka^]", "KACIRC:1000"},
        {"[ze^]", "N:600"},                       // $ZECIRC -> $Z (noise), then $ECIRC: no part, noise
        {"[za^]", "N:300 ACIRC:600"},
        {"[ka~]", "KACIRC:990 NN:720"},           // nasal: closed vowel (stressed), then $nn
        {"[ki~]", "KI:810 NN:720"},               // nasal i: the plain syllable
        {"[b]", "N:300"},                         // a missing two-character name: noise
        {"[kz]", "K:270 N:300"},                  // ending in a consonant: its parts ($z: noise)
        {"[kase^]", "KA:729 S:360 N:300"},        // $kas: the longest unit from the start, the rest
        {"[bz]", "N:300"},                        // not even its first letter: a noise
    };
    for (const auto& c : cases) {
        sink.waves.clear();
        s.speakPhonemes(c.phonemes);
        EXPECT_EQ(heard(true), c.heard) << c.phonemes;
    }
}

// A unit played through its parts is told as such; only a name of which nothing could be played
// is told as missing.
TEST_F(Synth, UnitsPlayedByPartsAndMissingUnitsAreTold) {
    DiphoneSynth s(*files, sink, env);
    ASSERT_EQ(s.start(), 0);
    std::string told;
    s.fallbackUnitObserver = [&told](const std::string& name) { told += "parts " + name + "; "; };
    s.missingUnitObserver = [&told](const std::string& name) { told += "missing " + name + "; "; };
    s.lastResortUnitObserver = [&told](const std::string& name) { told += "last resort " + name + "; "; };
    s.speakPhonemes("[kase^]");
    EXPECT_EQ(told, "parts $kaseCIRC; parts $kas; last resort $kas; missing $eCIRC; ");
    told.clear();
    s.speakPhonemes("[kz][bz]");
    EXPECT_EQ(told, "parts $kz; last resort $kz; missing $z; missing $bz; ") << "$bz: not even its first letter";
}

TEST_F(Synth, LetterSoundsAndPunctuation) {
    writeLetter(98, std::string(250, static_cast<char>(70)));
    values[70] = "b";
    DiphoneSynth s(*files, sink, env);
    ASSERT_EQ(s.start(), 0);
    watch(s);
    s.speakPhonemes("[ /_b]");
    EXPECT_EQ(heard(), "b:250");
    sink.waves.clear();
    s.speakPhonemes("[ /_,]");
    EXPECT_EQ(heard(), "_:4000") << "a spelled comma is a silence";
    sink.waves.clear();
    s.speakPhonemes("[ /_.][ /_;][ /_:]");
    EXPECT_EQ(heard(), "_:22200");  // 8000 + 100 + 6000 + 100 + 8000
    sink.waves.clear();

    // Malformed letter files count as missing units; a data size beyond the file is clamped.
    write("letras/_99.wav", "RIFX" + std::string(40, '\0'));
    write("letras/_100.wav", "RIFF");
    std::string bad = pcmWaveHeader(11025, 8, 1, 5000) + std::string(10, static_cast<char>(70));
    write("letras/_101.wav", bad);
    write("letras/_102.wav", pcmWaveHeader(11025, 8, 1, 0));
    std::string odd = pcmWaveHeader(11025, 8, 1, 0);
    odd = odd.substr(0, 36) + "LIST" + std::string("\xFF\xFF\xFF\x7F", 4) + odd.substr(36);
    write("letras/_103.wav", odd);
    std::vector<std::string> told;
    s.unreadableLetter = [&](const std::string& path, const std::string& reason) { told.push_back(fs::path(path).filename().string() + ": " + reason); };
    s.speakPhonemes("[ /_c][ /_d][ /_e][ /_f][ /_g][ /_h]");
    EXPECT_EQ(heard(), "_:200 b:10 _:300");
    // A missing recording (_104) is the fallback chain's business; an empty one is no fault.
    EXPECT_EQ(told, (std::vector<std::string>{"_99.wav: n\xE3o \xE9 um arquivo RIFF WAVE", "_100.wav: o arquivo termina dentro do cabe\xE7" "alho RIFF",
                                              "_101.wav: o bloco de dados est\xE1 incompleto",
                                              "_103.wav: o arquivo termina dentro de um bloco antes dos dados"}));
}

TEST_F(Synth, LongUnitsArePlayedInPieces) {
    units = {{"$LL", 65000}, {"$A", 500}};
    writeDatabase();
    writeLetter(120, std::string(65000, static_cast<char>(2)));  // the value of "$A"
    DiphoneSynth s(*files, sink, env);
    ASSERT_EQ(s.start(), 0);
    watch(s);
    s.setSynthTiming(0, 0, 0);
    s.speakPhonemes("[ll]");
    ASSERT_EQ(sink.waves.size(), 2u);
    EXPECT_EQ(sink.waves[0].size(), 64000u - 1);
    EXPECT_EQ(heard(), "LL:65000") << "nothing dropped";
    sink.waves.clear();
    s.speakPhonemes("[a][ /_x]");
    EXPECT_EQ(heard(), "A:65500");
    ASSERT_EQ(sink.waves.size(), 3u);
    EXPECT_EQ(sink.waves[0].size(), 44u + 500) << "the buffer is played before the letter sound that does not fit";

    // Many units in one utterance: consecutive buffers, none over the limit.
    sink.waves.clear();
    std::string many = "[";
    for (int i = 0; i < 300; ++i) many += " a";
    s.speakPhonemes(many + "]");
    size_t total = 0;
    for (const auto& w : sink.waves) {
        EXPECT_LT(w.size(), 64000u);
        total += w.size() - 44;
    }
    EXPECT_EQ(total, 300u * 500);
    EXPECT_GE(sink.waves.size(), 3u);
}

// Units far apart in value joined as they are would click: a tone cut short going on into a
// low unit, a word pause, and a unit that fills the buffer so that the join falls on a flush.
// The synthesizer smooths every join without changing a length; the checker, run on the same
// units joined as they are, counts the clicks.
TEST_F(Synth, JoinsAreSmoothedWithoutChangingLengths) {
    std::string tone, low(1000, static_cast<char>(20)), full(DiphoneSynth::kBufferSize - DiphoneSynth::kHeaderSize - 1, static_cast<char>(230));
    for (int i = 0; i < 1000; ++i) tone += static_cast<char>(128 + std::lround(100 * std::sin(2 * 3.14159265 * i / 50)));
    write("difones/DIFONES2.IND", indexRecord("$KA", 1000, 0) + indexRecord("$LL", static_cast<uint16_t>(full.size()), 1000) +
                                      indexRecord("$ZA", 1000, static_cast<int32_t>(1000 + full.size())));
    write("difones/DIFONES2.DIF", tone + full + low);
    DiphoneSynth s(*files, sink, env);
    ASSERT_EQ(s.start(), 0);
    watch(s);
    auto samplesOf = [](std::string_view bytes) {
        MeasuredSound m;
        for (char c : bytes) m.samples.push_back((static_cast<unsigned char>(c) - 128) / 128.0);
        return m;
    };
    struct Case {
        const char* phonemes;
        int cut, pause;
        std::string joinedAsTheyAre;
        size_t waves;
    } cases[] = {
        {"[ka za]", 400, 0, tone.substr(0, 600) + low.substr(0, 600), 1},
        {"[ka][za]", 400, 100, tone.substr(0, 600) + std::string(100, '\x80') + low.substr(0, 600), 1},
        {"[ll za]", 0, 0, full + low, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phonemes);
        sink.waves.clear();
        joins.clear();
        s.setSynthTiming(c.cut, 0, c.pause);
        s.speakPhonemes(c.phonemes);
        ASSERT_EQ(sink.waves.size(), c.waves);
        std::string played;
        for (const auto& w : sink.waves) played += w.substr(DiphoneSynth::kHeaderSize);
        EXPECT_EQ(played.size(), c.joinedAsTheyAre.size()) << "every length as it was";
        EXPECT_EQ(joins.front(), 0u);
        EXPECT_EQ(joins.back(), played.size()) << "the end, where silence follows, is a join too";
        EXPECT_GE(countClicks(samplesOf(c.joinedAsTheyAre), joins), 1u) << "joined as they are, the units click";
        EXPECT_EQ(countClicks(samplesOf(played), joins), 0u);
        EXPECT_EQ(static_cast<unsigned char>(played.back()), 128) << "the utterance ends in silence";
    }
}

TEST_F(Synth, InterruptedPlaybackDropsTheRest) {
    DiphoneSynth s(*files, sink, env);
    ASSERT_EQ(s.start(), 0);
    watch(s);
    sink.stopAfter = 1;
    std::string many = "[";
    for (int i = 0; i < 300; ++i) many += " a";
    s.speakPhonemes(many + "]");
    EXPECT_EQ(sink.waves.size(), 1u);
    sink.waves.clear();
    sink.stopAfter = 1000;
    s.speakPhonemes("[a]");
    EXPECT_EQ(heard(), "A:500") << "the next utterance plays again";
}

TEST_F(Synth, VoiceTranslatesAndSpeaks) {
    DiphoneVoice voice(*files, sink, env);
    voice.speakWords("kasa");
    EXPECT_TRUE(sink.waves.empty()) << "not open yet";
    SpeedParameters speed;
    speed.cut = 0;
    ASSERT_EQ(voice.open(speed), 0);
    EXPECT_EQ(voice.databaseName(), "DIFONES2") << "no DIFONESn: the synthesizer's own database";
    voice.speakWords("kasas");  // exception kaza + s: [k/A/z/a/s] joined as one chunk
    EXPECT_FALSE(sink.waves.empty());
    voice.close();
    sink.waves.clear();
    voice.speakWords("kasa");
    EXPECT_TRUE(sink.waves.empty());
}

TEST_F(Synth, VoiceOpensTheDatabaseAndTimingOfTheSpeed) {
    SpeedParameters speed;
    speed.database = "OUTRO";
    speed.cut = 200;
    speed.overlap = 7;
    speed.interWord = 300;
    DiphoneVoice voice(*files, sink, env);
    EXPECT_EQ(voice.open(speed), DiphoneSynth::kDatabaseError) << "OUTRO.IND and OUTRO.DIF do not exist";
    EXPECT_EQ(voice.databaseName(), "OUTRO") << "the start-up report names the database that failed";
    fs::copy_file(dir / "difones/DIFONES2.IND", dir / "difones/OUTRO.IND");
    fs::copy_file(dir / "difones/DIFONES2.DIF", dir / "difones/OUTRO.DIF");
    fs::remove(dir / "difones/DIFONES2.IND");
    ASSERT_EQ(voice.open(speed), 0);
    EXPECT_EQ(voice.databaseName(), "OUTRO");
    EXPECT_EQ(voice.synth().cut(), 200);
    EXPECT_EQ(voice.synth().keep(), 7);
    EXPECT_EQ(voice.synth().wordPause(), 300);
    voice.speakWords("kasa");
    EXPECT_FALSE(sink.waves.empty());
}

}  // namespace
}  // namespace oralix
