// The exceptions dictionary: reading, the S/M suffix, the cap and repeated words.
#include <gtest/gtest.h>

#include "frontend/exceptions.h"
#include "tests/frontend/frontend_text.h"

namespace oralix::testing {
namespace {

using frontend::ExceptionDictionary;

ExceptionDictionary excRead(const std::string& text) {
    ExceptionDictionary d;
    d.read(text);
    return d;
}

TEST(FrontEndExceptions, LinesUpperCasedCutAtBarAndSortedForLookup) {
    ExceptionDictionary d = excRead(feText(
        "zebra=zêbra\r\n"
        "\r\n"
        "  \n"
        "bolo = bôlo | o fechado\n"   // the replacement ends at the bar; blanks trimmed
        "sem igual\n"                 // no "=": a word of its own that no word equals
        "=órfã\n"                      // no word: skipped
        "ÁGUA=água\n"
        "casa=ka=za"));               // the first "=" divides; last line without an end
    EXPECT_EQ(d.size(), 5u);
    EXPECT_EQ(d.replace("ZEBRA"), feText("ZÊBRA"));
    EXPECT_EQ(d.replace("BOLO"), feText("BÔLO"));
    EXPECT_EQ(d.replace(feText("ÁGUA")), feText("ÁGUA"));
    EXPECT_EQ(d.replace("CASA"), "KA=ZA");
    EXPECT_EQ(d.replace("SEM IGUAL"), "SEM IGUAL");
    EXPECT_EQ(d.replace("zebra"), "zebra");  // the lookup is by exact bytes
    EXPECT_EQ(d.replace(""), "");
}

TEST(FrontEndExceptions, FinalSAndMSetAsideAndAppendedAgain) {
    ExceptionDictionary d = excRead(feText("festa=FÉSTA\nfestas=plural\nela=ÉLA\n"));
    struct Case {
        const char* word;
        const char* replaced;
    } cases[] = {
        {"FESTA", "FÉSTA"},
        {"FESTAS", "PLURAL"},     // found before any letter is taken off
        {"FESTAM", "FÉSTAM"},
        {"FESTASSM", "PLURALSM"},  // taken off one at a time: FESTASS, then FESTAS is found
        {"ELAS", "ÉLAS"},
        {"ELASX", "ELASX"},       // another last letter: not found
        {"SMS", "SMS"},           // nothing is found down to the empty word
        {"S", "S"},
    };
    for (const auto& c : cases) EXPECT_EQ(d.replace(feText(c.word)), feText(c.replaced)) << c.word;
}

TEST(FrontEndExceptions, LaterLineOfARepeatedWordWins) {
    ExceptionDictionary d = excRead(feText("molho=MÓLHO\nfoo=A\nmolho=MÔLHO\n"));
    EXPECT_EQ(d.size(), 2u);
    EXPECT_EQ(d.replace("MOLHO"), feText("MÔLHO"));
    d.read("molho=TERCEIRO\n");  // a later text adds to the earlier and wins too
    EXPECT_EQ(d.replace("MOLHO"), "TERCEIRO");
    EXPECT_EQ(d.replace("FOO"), "A");
}

TEST(FrontEndExceptions, ReadingStopsAtFifteenThousandEntries) {
    std::string text;
    for (int i = 0; i < 15003; ++i) text += "w" + std::to_string(100000 + i) + "=r" + std::to_string(i) + "\n";
    ExceptionDictionary d = excRead(text);
    EXPECT_EQ(d.size(), ExceptionDictionary::kCapacity);
    EXPECT_EQ(d.linesDropped(), 3u);
    EXPECT_EQ(d.replace("W114999"), "R14999");
    EXPECT_EQ(d.replace("W115000"), "W115000");
    d.read("late=x\n");  // the cap holds for texts read afterwards as well
    EXPECT_EQ(d.replace("LATE"), "LATE");
    d.clear();
    d.read("late=x\n");
    EXPECT_EQ(d.replace("LATE"), "X");
}

TEST(FrontEndExceptions, LineReadAsItsFirst255Characters) {
    std::string text = "w=" + std::string(300, 'r') + "\n" + std::string(260, 'q') + "=z\n";
    ExceptionDictionary d = excRead(text);
    EXPECT_EQ(d.replace("W"), std::string(253, 'R'));
    // The second line's "=" lies past the cut: its word is not the 260 letters, which stay as they are.
    EXPECT_EQ(d.size(), 2u);
    EXPECT_EQ(d.replace(std::string(260, 'Q')), std::string(260, 'Q'));
}

}  // namespace
}  // namespace oralix::testing
