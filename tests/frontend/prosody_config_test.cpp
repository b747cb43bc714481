// The prosody file's reader: its three sections, its messages and the failures they tell.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "frontend/intonation.h"
#include "frontend/prosody_config.h"
#include "frontend/tokenizer.h"
#include "platform/environment.h"
#include "tests/frontend/frontend_text.h"

namespace oralix::testing {
namespace {

using frontend::ProsodyConfig;
using frontend::readProsodyConfig;

// A whole file with every kind of line, sections out of order and a foreign section between.
const char* const kProCfgFile =
    "* prosódia de teste\r\n"
    "[PROSÓDIA]\r\n"
    "HERTZ=120\r\n"
    "tabhertz= 80, 90,100,110,120,130,140,150,160, 0\r\n"
    "; comentário\r\n"
    "  |fu| = 337\r\n"
    "xx|| =?12\r\n"
    "abcd | e=555\r\n"
    "[OUTRA]\r\n"
    "NADA=1\r\n"
    "[CHAVES]\r\n"
    "quê = qux\r\n"
    "o=ar\r\n"
    "de=pr\r\n"
    "[DURAÇÃO]\r\n"
    "\r\n"
    "a = 90\r\n"
    "s2=70\r\n"
    "a=50\r\n"
    "rrr=40\r\n"
    "_,=dez\r\n"
    "e=cinco";

TEST(FrontEndProsodyConfig, ReadsEverySectionOfAWholeFile) {
    auto r = readProsodyConfig(feText(kProCfgFile));
    ASSERT_TRUE(r.config.has_value());
    const ProsodyConfig& c = *r.config;
    // A duration that is no whole number is told and read as 100; the start goes on.
    ASSERT_EQ(r.messages.size(), 2u);
    EXPECT_EQ(r.messages[0], feText("Configuração da prosódia: fonema errado: _,=dez"));
    EXPECT_EQ(r.messages[1], feText("Configuração da prosódia: fonema errado: e=cinco"));
    EXPECT_EQ(c.durationMs("a"), 90);  // the first equal name wins
    EXPECT_EQ(c.durationMs("s2"), 70);
    EXPECT_EQ(c.durationMs("rr"), 40);  // names keep two characters
    EXPECT_EQ(c.durationMs("_,"), 100);
    EXPECT_EQ(c.durationMs("e"), 100);
    EXPECT_EQ(c.durationMs("A"), 100);  // compared exactly
    EXPECT_EQ(c.durationMs("o"), 100);  // absent
    // Keys upper-cased (accents too) and sorted; classes upper-cased to two characters.
    ASSERT_EQ(c.keys.size(), 3u);
    EXPECT_EQ(c.keys[0].key, "DE");
    EXPECT_EQ(c.keys[2].key, feText("QUÊ"));
    EXPECT_EQ(c.wordClass(feText("QUÊ")).value_or("none"), "QU");
    EXPECT_EQ(c.wordClass("O").value_or("none"), "AR");
    EXPECT_FALSE(c.wordClass("QUE").has_value());
    EXPECT_EQ(c.hertz, 120);
    EXPECT_EQ(c.pitchTable, (std::array<int, 10>{80, 90, 100, 110, 120, 130, 140, 150, 160, 0}));
    ASSERT_EQ(c.rules.size(), 3u);
    EXPECT_EQ(c.rules[0].previous, "");
    EXPECT_EQ(c.rules[0].current, "FU");
    EXPECT_EQ(c.rules[0].next, "");
    EXPECT_EQ(c.rules[0].code, "337");
    EXPECT_EQ(c.rules[1].previous, "XX");
    EXPECT_EQ(c.rules[1].code, "?12");
    EXPECT_EQ(c.rules[2].previous, "ABC");  // patterns keep three characters
    EXPECT_EQ(c.rules[2].current, "E");
    EXPECT_EQ(c.rules[2].next, "");  // missing fields are empty
}

TEST(FrontEndProsodyConfig, DefaultsWithoutPitchLines) {
    auto r = readProsodyConfig(std::string("[DURA\xC7\xC3O]\n[CHAVES]\n[PROS\xD3" "DIA]\n"));
    ASSERT_TRUE(r.config.has_value());
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(r.config->hertz, 230);
    EXPECT_EQ(r.config->pitchTable, (std::array<int, 10>{}));  // no pitch targets at all
}

struct ProCfgFailure {
    const char* name;
    std::optional<std::string> file;  // UTF-8; nothing: the file could not be opened
    const char* message;
};

const char* const kProCfgGood = "[DURAÇÃO]\na=90\n[CHAVES]\nde=PR\n[PROSÓDIA]\n";

TEST(FrontEndProsodyConfig, EachFailureTellsItsMessage) {
    const std::string good = kProCfgGood;
    const ProCfgFailure cases[] = {
        {"no file", std::nullopt, "Configuração da prosódia não foi achada"},
        {"no durations", "[CHAVES]\n[PROSÓDIA]\n", "Duração dos difones errada ou ausente"},
        {"duration header not alone", "[DURAÇÃO] x\n[CHAVES]\n[PROSÓDIA]\n", "Duração dos difones errada ou ausente"},
        {"duration without =", "[DURAÇÃO]\n a 90 \n[CHAVES]\n[PROSÓDIA]\n", "Configuração da prosódia: fonema errado: a 90"},
        {"no keys", "[DURAÇÃO]\n[PROSÓDIA]\n", "Prosódia: palavras chaves ausentes"},
        {"key without =", "[DURAÇÃO]\n[CHAVES]\nde PR\n[PROSÓDIA]\n", "Configuração da prosódia: chave errada: de PR"},
        {"no specifications", "[DURAÇÃO]\n[CHAVES]\n", "Prosódia: especificações ausentes"},
        {"rule without =", good + std::string("xx|yy 555\n"), "Configuração da prosódia: chave errada: xx|yy 555"},
        // Left open by the file's format; told with the same message and refused:
        {"base pitch not a number", good + std::string("HERTZ=12x\n"), "Configuração da prosódia: chave errada: HERTZ=12x"},
        {"pitch table of nine", good + std::string("TABHERTZ=1,2,3,4,5,6,7,8,9\n"),
         "Configuração da prosódia: chave errada: TABHERTZ=1,2,3,4,5,6,7,8,9"},
        {"pitch table of eleven", good + std::string("TABHERTZ=1,2,3,4,5,6,7,8,9,10,11\n"),
         "Configuração da prosódia: chave errada: TABHERTZ=1,2,3,4,5,6,7,8,9,10,11"},
        {"pitch table with a word", good + std::string("TABHERTZ=1,2,3,4,5,x,7,8,9,10\n"),
         "Configuração da prosódia: chave errada: TABHERTZ=1,2,3,4,5,x,7,8,9,10"},
        {"code of two", good + std::string("||=55\n"), "Configuração da prosódia: chave errada: ||=55"},
    };
    for (const ProCfgFailure& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = readProsodyConfig(c.file ? std::optional<std::string>(feText(c.file->c_str())) : std::nullopt);
        EXPECT_FALSE(r.config.has_value());
        ASSERT_FALSE(r.messages.empty());
        EXPECT_EQ(r.messages.back(), feText(c.message));
    }
}

// The file shipped with the voice: read without a message, every phone of the voice timed, and
// a statement and a question coded as the file intends (an unstressed word goes on from the
// pitch the word before ended on).
TEST(FrontEndProsodyConfig, ShippedFileReadsCleanlyAndCodesSentences) {
    std::ifstream in(readEnvironment().dataFolder + "/oxhome/aureatts/portug.pro", std::ios::binary);
    ASSERT_TRUE(in) << "portug.pro is missing";
    std::stringstream text;
    text << in.rdbuf();
    auto r = readProsodyConfig(text.str());
    ASSERT_TRUE(r.config.has_value());
    EXPECT_TRUE(r.messages.empty());
    const ProsodyConfig& c = *r.config;
    for (const char* phone : {"p", "b", "t", "d", "k", "g", "f", "v", "s", "z", "x", "j", "s2", "m", "n", "nh", "l",
                              "lh", "r", "r2", "rr", "tx", "dj", "a", "@", "am", "e", "ee", "em", "i", "im", "o",
                              "oo", "om", "u", "um", "y", "w", "_,", "_.", "_?", "_!", "__"}) {
        SCOPED_TRACE(phone);
        EXPECT_EQ(std::count_if(c.durations.begin(), c.durations.end(),
                                [&](const frontend::PhonemeDuration& d) { return d.name == phone; }),
                  1);
    }
    EXPECT_EQ(c.hertz, 120);
    EXPECT_EQ(c.pitchTable[5], 100);  // 5, the neutral digit, is the base pitch
    EXPECT_EQ(codeTokens(tokenize(feText("o menino comeu o bolo."), c), c.rules),
              (std::vector<std::string>{"000|", "055|o", "565|menino", "565|comeu", "555|o", "552|bolo", "000|.", "000|"}));
    EXPECT_EQ(codeTokens(tokenize(feText("onde você mora, Ana?"), c), c.rules),
              (std::vector<std::string>{"000|", "687|onde", feText("755|você"), "557|mora", "000|,", "469|Ana", "000|?", "000|"}));
}

}  // namespace
}  // namespace oralix::testing
