// The abbreviations file's reader and lookup, and the file shipped with the voice.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "frontend/abbreviations.h"
#include "platform/environment.h"
#include "tests/frontend/frontend_text.h"

namespace oralix::testing {
namespace {

using frontend::AbbreviationTable;
using namespace std::string_view_literals;

TEST(FrontEndAbbreviations, LinesTrimmedCommentsSkippedKeysUpperCased) {
    AbbreviationTable t = AbbreviationTable::read(feText(
        "; comentário\r\n"
        "\r\n"
        "   Sr =  senhor  \r\n"
        "pág=página\n"
        "sr = segundo\n"          // a later equal key never wins
        "  ; recuado\n"
        "x=a=b\n"                 // the first "=" divides
        "vazio =\n"               // no expansion: never used
        "sem sinal de igual\n"
        "Av = avenida"));         // last line without an end
    EXPECT_EQ(t.size(), 6u);  // the repeated key is kept, never found
    EXPECT_EQ(t.expansion("SR"), "senhor");
    EXPECT_EQ(t.expansion("sR"), "senhor");
    EXPECT_EQ(t.expansion(feText("PÁG")), feText("página"));
    EXPECT_EQ(t.expansion("pag"), "");  // accents are never dropped
    EXPECT_EQ(t.expansion("x"), "a=b");
    EXPECT_EQ(t.expansion("vazio"), "");
    EXPECT_EQ(t.expansion("av"), "avenida");
    EXPECT_EQ(t.expansion("; comentario"), "");
    EXPECT_EQ(t.linesWithoutEquals(), (std::vector<size_t>{9}));
    EXPECT_EQ(t.entriesDropped(), 0u);
}

TEST(FrontEndAbbreviations, TableHoldsTwoThousandEntries) {
    std::string text;
    for (int i = 0; i < 2003; ++i) text += "k" + std::to_string(i) + "=v" + std::to_string(i) + "\n";
    AbbreviationTable t = AbbreviationTable::read(text);
    EXPECT_EQ(t.size(), AbbreviationTable::kCapacity);
    EXPECT_EQ(t.entriesDropped(), 3u);
    EXPECT_EQ(t.expansion("K1999"), "v1999");
    EXPECT_EQ(t.expansion("K2000"), "");
}

TEST(FrontEndAbbreviations, MalformedTextsAreReadToTheEndAndTold) {
    struct {
        std::string_view text;
        size_t entries;
        std::vector<size_t> withoutEquals;
    } const cases[] = {
        {""sv, 0, {}},
        {"\n\n\n"sv, 0, {}},
        {"="sv, 1, {}},  // an empty key: no word ever equals it
        {"\x01\xFF\n;=x\n\x00"sv, 0, {1}},  // a line of a NUL alone is blank
        {"sem igual\r"sv, 0, {1}},
    };
    for (const auto& c : cases) {
        AbbreviationTable t = AbbreviationTable::read(c.text);
        EXPECT_EQ(t.size(), c.entries) << c.text;
        EXPECT_EQ(t.linesWithoutEquals(), c.withoutEquals) << c.text;
        EXPECT_EQ(t.expansion("SR"), "") << c.text;
    }
}

TEST(FrontEndAbbreviations, ShippedFileReadsCleanly) {
    std::ifstream in(readEnvironment().dataFolder + "/oxhome/aureatts/portug.abr", std::ios::binary);
    ASSERT_TRUE(in) << "portug.abr is missing";
    std::stringstream text;
    text << in.rdbuf();
    AbbreviationTable t = AbbreviationTable::read(text.str());
    EXPECT_TRUE(t.linesWithoutEquals().empty());
    EXPECT_GT(t.size(), 20u);
    EXPECT_EQ(t.expansion("Sr"), "senhor");
    EXPECT_EQ(t.expansion("DRA"), "doutora");
    EXPECT_EQ(t.expansion(feText("pág")), feText("página"));
}

}  // namespace
}  // namespace oralix::testing
