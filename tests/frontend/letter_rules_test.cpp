// The rules file's format, the rule lists and every context symbol on both sides.
#include <gtest/gtest.h>

#include "frontend/letter_rules.h"
#include "frontend/phoneme_list.h"
#include "tests/frontend/frontend_text.h"

namespace oralix::testing {
namespace {

using frontend::FrontEndRules;
using frontend::LetterRule;
using frontend::parseLetterRule;
using frontend::ruleFits;

TEST(FrontEndLetterRules, LineCutIntoFourFieldsAndTruncated) {
    struct Case {
        const char* line;
        LetterRule rule;
    } cases[] = {
        {"#(CH)+=x", {"#", "CH", "+", "x"}},
        {"(A)=a|the rest is a comment", {"", "A", "", "a"}},
        {"(ÃO)%=am&w", {"", feText("ÃO"), "%", "am&w"}},
        // each field keeps its first 5 characters, the phonemes 20
        {"LLLLLLL(MMMMMMM)RRRRRRR=123456789012345678901234", {"LLLLL", "MMMMM", "RRRRR", "12345678901234567890"}},
        // a missing separator runs its field to the end of the line and empties the later ones
        {"ABCDEFG", {"ABCDE", "", "", ""}},
        {"A(BC", {"A", "BC", "", ""}},
        {"A(B)C", {"A", "B", "C", ""}},
        {"(B)=x)(=", {"", "B", "", "x)(="}},
        // the separators are looked for in order: a ")" before the "(" is part of the left context
        {")(A)=b", {")", "A", "", "b"}},
        {"", {"", "", "", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(parseLetterRule(feText(c.line)), c.rule) << c.line;
}

TEST(FrontEndLetterRules, ListsKeepFileOrderCommentsAndUnusableLinesLeftOut) {
    FrontEndRules rules;
    rules.readRules(feText(
        "; comentário (A)=z\r\n"
        "(A)B=first\r\n"
        "\r\n"
        "()=empty match\n"
        "X=no match part\n"
        "(\x01)=control\n"
        "   (A)=second   \n"   // blanks around a line are not part of it
        "(AB)=third\n"
        "(É)=e"));
    const auto& a = rules.rulesFor('A');
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].phonemes, "first");
    EXPECT_EQ(a[1], (LetterRule{"", "A", "", "second"}));
    EXPECT_EQ(a[2].phonemes, "third");
    EXPECT_EQ(rules.rulesFor(feText("É")[0]).size(), 1u);
    EXPECT_TRUE(rules.rulesFor(';').empty());
    EXPECT_TRUE(rules.rulesFor('\x01').empty());
    EXPECT_EQ(rules.ruleCount(), 4u);
    EXPECT_EQ(rules.unusableLines(), 4u);  // the blank line, the empty matches and the control

    // The first rule that fits is selected; a character without rules gives nothing and the
    // translation goes on past it.
    EXPECT_EQ(rules.selectRule("AB", 0)->phonemes, "first");
    EXPECT_EQ(rules.selectRule("AC", 0)->phonemes, "second");
    EXPECT_EQ(rules.selectRule("AC", 1), nullptr);
    EXPECT_EQ(frontend::translateWord("QAQ", 0, rules), (std::vector<std::string>{"second", ""}));

    rules.load("(B)=b", "");  // load empties the lists first
    EXPECT_TRUE(rules.rulesFor('A').empty());
    EXPECT_EQ(rules.ruleCount(), 1u);
}

struct FitCase {
    const char* rule;
    const char* word;  // upper case, UTF-8
    size_t at;         // 0-based start of the match
    bool fits;
};

TEST(FrontEndLetterRules, EachContextSymbolOnItsSideAndAtTheBoundaries) {
    const FitCase cases[] = {
        // the match itself, and a match running past the end
        {"(AB)=", "XAB", 1, true}, {"(AB)=", "XA", 1, false}, {"(AB)=", "XAC", 1, false},
        // left: plain letters move outward, and fail at the boundary
        {"CD(B)=", "CDB", 2, true}, {"DC(B)=", "CDB", 2, false}, {"C(B)=", "B", 0, false},
        // % the word's boundary, either side
        {"%(A)=", "AB", 0, true}, {"%(A)=", "BA", 1, false}, {"(A)%=", "BA", 1, true}, {"(A)%=", "AB", 0, false},
        {"%C(A)=", "CA", 1, true}, {"%C(A)=", "CCA", 2, false},
        // left # vowel, ] back vowel, | N R S
        {"#(B)=", "AB", 1, true}, {"#(B)=", "ÃB", 1, true}, {"#(B)=", "CB", 1, false}, {"#(B)=", "B", 0, false},
        {"](B)=", "ÓB", 1, true}, {"](B)=", "ÃB", 1, false}, {"](B)=", "EB", 1, false}, {"](B)=", "B", 0, false},
        {"|(B)=", "NB", 1, true}, {"|(B)=", "RB", 1, true}, {"|(B)=", "SB", 1, true}, {"|(B)=", "TB", 1, false},
        {"|(B)=", "B", 0, false},
        // left _ the word's start (k stays) or a vowel (k moves)
        {"_(B)=", "B", 0, true}, {"_(B)=", "AB", 1, true}, {"_(B)=", "CB", 1, false},
        {"%_(B)=", "B", 0, true}, {"%_(B)=", "AB", 1, true}, {"%_(B)=", "CAB", 2, false},
        // right # vowel, & L M N R Z, + front vowel: they move on
        {"(A)#=", "AE", 0, true}, {"(A)#=", "AB", 0, false}, {"(A)#=", "A", 0, false},
        {"(A)#C=", "AEC", 0, true}, {"(A)#C=", "AEE", 0, false},
        {"(A)&=", "AL", 0, true}, {"(A)&=", "AZ", 0, true}, {"(A)&=", "AS", 0, false}, {"(A)&=", "A", 0, false},
        {"(A)+=", "AÉ", 0, true}, {"(A)+=", "AI", 0, true}, {"(A)+=", "AÊ", 0, false}, {"(A)+=", "AO", 0, false},
        {"(A)+=", "A", 0, false},
        // right * consonant other than L R, staying in place
        {"(A)*=", "AT", 0, true}, {"(A)*=", "AÇ", 0, true}, {"(A)*=", "AL", 0, false}, {"(A)*=", "AR", 0, false},
        {"(A)*=", "AE", 0, false}, {"(A)*=", "A", 0, false}, {"(A)*T=", "AT", 0, true},
        // right [ the end or a consonant other than H, staying in place
        {"(A)[=", "A", 0, true}, {"(A)[=", "AT", 0, true}, {"(A)[=", "AH", 0, false}, {"(A)[=", "AE", 0, false},
        {"(A)[T=", "AT", 0, true},
        // right \ skips one S when there is one
        {"(A)\\%=", "A", 0, true}, {"(A)\\%=", "AS", 0, true}, {"(A)\\%=", "ASS", 0, false}, {"(A)\\%=", "AT", 0, false},
        {"(A)\\T=", "AST", 0, true}, {"(A)\\T=", "AT", 0, true},
        // a symbol of the other side is a plain character
        {"&(B)=", "&B", 1, true}, {"&(B)=", "LB", 1, false}, {"(A)]=", "A]", 0, true}, {"(A)]=", "AO", 0, false},
        {"(A)_=", "A", 0, false}, {"(A)|=", "AN", 0, false},
        // the classes take the letters in either case
        {"|(B)=", "nB", 1, true}, {"(A)&=", "Ar", 0, true},
    };
    for (const auto& c : cases) {
        LetterRule rule = parseLetterRule(feText(c.rule));
        EXPECT_EQ(ruleFits(rule, feText(c.word), c.at), c.fits) << c.rule << " on " << c.word << " at " << c.at;
    }
}

}  // namespace
}  // namespace oralix::testing
