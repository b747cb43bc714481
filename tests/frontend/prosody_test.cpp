// Durations, pitch targets and the diphone check of the engine lines.
#include <gtest/gtest.h>

#include "frontend/prosody.h"
#include "psola/pho_parser.h"
#include "tests/frontend/frontend_text.h"

namespace oralix::testing {
namespace {

using frontend::DiphoneList;
using frontend::engineLines;
using frontend::ProsodyConfig;
using frontend::ProsodyFactors;
using Lines = std::vector<std::string>;

// Durations p 80, t 70, a 100 (the default), pauses "_," 200 and "__" 300; pitch 200 Hz with
// digit d at (40 + 10 d) % (0 gives no target): 1 -> 100 Hz, 5 -> 180 Hz, 9 -> 260 Hz.
ProsodyConfig prosConfig() {
    ProsodyConfig c;
    c.durations = {{"p", 80}, {"t", 70}, {"_,", 200}, {"__", 300}};
    c.hertz = 200;
    c.pitchTable = {0, 50, 60, 70, 80, 90, 100, 110, 120, 130};
    return c;
}

// Every diphone between the phones the duration cases use.
DiphoneList prosAllDiphones() {
    const char* phones[] = {"_", "p", "t", "a"};
    std::string text;
    for (const char* a : phones)
        for (const char* b : phones) text += std::string(a) + " " + b + "\n";
    return DiphoneList::read(text);
}

Lines prosLines(const Lines& phonemes, ProsodyFactors factors = {}) {
    Lines in;
    for (const std::string& p : phonemes) in.push_back(feText(p.c_str()));
    return engineLines(in, prosConfig(), prosAllDiphones(), factors);
}

struct ProsCase {
    const char* name;
    Lines phonemes;  // UTF-8 ("¨" the syllable mark)
    Lines lines;
    ProsodyFactors factors = {};
};

TEST(FrontEndProsody, DurationsAndPitchTargets) {
    const ProsCase cases[] = {
        {"stress lengthens to 145 % until the next syllable mark; targets 50, 80 and the last 50",
         {";159|pata", "p", ">a", "t", "a", "", ";159|pata", "p", ">a", "¨t", "a", ""},
         {";pata", "p 80 50 100", "a 145 80 180", "t 101", "a 145 50 260", "",
          ";pata", "p 80 50 100", "a 145 80 180", "t 70", "a 100 50 260", ""}},
        {"an empty line ends the stress", {";159|pa", "p", ">a", "", ";159|ta", "t", "a", ""},
         {";pa", "p 80 50 100", "a 145 80 180 100 260", "", ";ta", "t 70 50 100", "a 100", ""}},
        {"\"> ¨\" is one mark; an unstressed word has no 80 and no last target",
         {";159|tapa", "t", ">¨a", "p", "a", "", ";159|pa", "p", "a", ""},
         {";tapa", "t 70 50 100", "a 145 80 180", "p 116", "a 145 50 260", "", ";pa", "p 80 50 100", "a 100", ""}},
        {"long words shorten the phones before the stress (13 letters: 80 %, 9: 90 %, 8: none)",
         {";000|abcdefghijklm", "p", "t", ">a", "p", "", ";000|abcdefghi", "p", ">a", "", ";000|abcdefgh", "p", ">a", ""},
         {";abcdefghijklm", "p 64", "t 56", "a 145", "p 116", "", ";abcdefghi", "p 72", "a 145", "", ";abcdefgh", "p 80",
          "a 145", ""}},
        {"pauses", {";000|,", "_,", ";000|", "__", "", ";000|x", "_", "_ 250", "_x", "_ 2x", ""},
         {";,", "_ 200", ";", "_ 300", "", ";x", "_ 100", "_ 250", "_ 100", "_ 100", ""}},
        {"speed 3: durations at 60 %, the pause of 250 too",
         {";000|pa", "p", ">a", "", ";000|", "_ 250", ""}, {";pa", "p 48", "a 87", "", ";", "_ 150", ""}, {1.0, 0.6}},
        {"pitch factor scales the targets", {";159|pa", "p", ">a", "a", ""},
         {";pa", "p 80 50 200", "a 145 80 360", "a 145 50 520", ""}, {2.0, 1.0}},
        {"a table value of 0 or a digit outside 0-9 gives no target",
         {";050|pata", "p", ">a", "t", "a", "", ";x5?|pa", "p", ">a", "a", ""},
         {";pata", "p 80", "a 145 80 180", "t 101", "a 145", "", ";pa", "p 80", "a 145 80 180", "a 145", ""}},
        {"a marker without its bar", {";159", "p", ""}, {";", "p 80 50 100", ""}},
    };
    for (const ProsCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(prosLines(c.phonemes, c.factors), c.lines);
    }
}

TEST(FrontEndProsody, FactorsOfTheSpeechSettings) {
    EXPECT_DOUBLE_EQ(frontend::pitchFactorFor(0), 1.0);
    EXPECT_DOUBLE_EQ(frontend::pitchFactorFor(11), 2.0);
    EXPECT_DOUBLE_EQ(frontend::pitchFactorFor(-11), 0.0);
    EXPECT_NEAR(frontend::durationFactorFor(3), 0.6, 1e-12);
    EXPECT_NEAR(frontend::durationFactorFor(0), 0.8, 1e-12);
    EXPECT_NEAR(frontend::durationFactorFor(-3), 1.0, 1e-12);
    EXPECT_NEAR(frontend::durationFactorFor(12), 0.1, 1e-12);  // never down to nothing
    EXPECT_NEAR(frontend::durationFactorFor(100), 0.1, 1e-12);
}

// A prosody file may hold any whole number: the products stay defined and saturate far above
// anything the engine takes (it refuses such lines, and speaking answers false).
TEST(FrontEndProsody, HugeFileValuesDoNotOverflow) {
    ProsodyConfig c;
    c.durations = {{"k", 2147483647}};
    c.hertz = 2147483647;
    c.pitchTable[9] = 2147483647;
    Lines lines = engineLines({";999|kkkkkkkkkkkkkk", "k", ">k", "_ 2147483647", ""}, c, DiphoneList::read("_ k\nk k\nk _\n"), {});
    EXPECT_EQ(lines, (Lines{";kkkkkkkkkkkkkk", "k 1717986917 50 10000000000", "k 3113851288 80 10000000000",
                            "_ 3113851288 50 10000000000", ""}));
}

// What the prosody writes is what the engine reads: with every kind of word (a stressed one-phone
// word included, whose final pitch follows its stress pitch) and pause, each line parses as a
// phone with its targets in order, or as a comment.
TEST(FrontEndProsody, EngineLinesAreEngineInput) {
    const Lines phonemes = {";555|", "__", "", ";159|pata", "p", ">a", "t", "a", "", ";000|,", "_,", ";468|e", "i", "",
                            ";357|p", ">a", "", ";555|.", "_.", ";555|", "__", "", "__"};
    Lines lines = prosLines(phonemes, {1.2, 0.6});
    size_t phones = 0;
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        PhoLine parsed = parsePhoLine(line);
        ASSERT_NE(parsed.kind, PhoLine::Kind::Error) << parsed.reason;
        if (parsed.kind == PhoLine::Kind::Phone) ++phones;
    }
    EXPECT_EQ(phones, 13u);  // eleven, and two silences around the "i" that the test voice lacks
}

struct DiphCase {
    const char* name;
    const char* diphones;
    Lines phonemes;
    Lines lines;
};

TEST(FrontEndProsody, MissingDiphonesAreBridged) {
    const DiphCase cases[] = {
        {"all there", "_ p\np a\na _\n", {";000|pa", "p", "a", ""}, {";pa", "p 80", "a 100", ""}},
        {"from the start's silence", "p a\n", {";000|pa", "p", "a", ""}, {";pa", "_ 50", "p 80", "a 100", ""}},
        {"a glide when the voice has it", "_ p\np y\n", {";000|pa", "p", "a", ""}, {";pa", "p 80", "y 50", "a 100", ""}},
        {"silence otherwise", "_ p\n", {";000|pa", "p", "a", ""}, {";pa", "p 80", "_ 50", "a 100", ""}},
        {"r2 before a silence it has, across words", "_ a\na r2\nr2 _\nr2 y\n",
         {";000|ar", "a", "r2", "", ";000|ta", "t", "a", ""},
         {";ar", "a 100", "r2 100", "", ";ta", "_ 50", "t 70", "_ 50", "a 100", ""}},
        {"r2 without it takes the glide", "_ a\na r2\nr2 y\n", {";000|ar", "a", "r2", "", ";000|ta", "t", ""},
         {";ar", "a 100", "r2 100", "", ";ta", "y 50", "t 70", ""}},
        {"case does not matter", "_ P\nP A\n", {";000|pa", "p", "a", ""}, {";pa", "p 80", "a 100", ""}},
    };
    for (const DiphCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engineLines(c.phonemes, prosConfig(), DiphoneList::read(c.diphones), {}), c.lines);
    }
}

}  // namespace
}  // namespace oralix::testing
