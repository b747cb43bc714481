// The tokenizer and the intonation codes of the tokens.
#include <gtest/gtest.h>

#include "frontend/intonation.h"
#include "frontend/tokenizer.h"
#include "tests/frontend/frontend_text.h"

namespace oralix::testing {
namespace {

using frontend::codeTokens;
using frontend::IntonationRule;
using frontend::ProsodyConfig;
using frontend::tokenize;
using Lines = std::vector<std::string>;

// Keys the tokenizer looks up, passed in a ProsodyConfig with nothing else set: a word whose
// upper-cased form is among them gets that key's class, and any other word gets XX, so "o gato de
// Quê" becomes AR, XX, PR, QU.
ProsodyConfig tokKeys() {
    ProsodyConfig c;
    c.keys = {{"DE", "PR"}, {"O", "AR"}, {feText("QUÊ"), "QU"}};  // sorted
    return c;
}

// One text and the tokens it must give, each a two-character class in brackets and then the
// token's text.
struct TokCase {
    const char* text;  // UTF-8
    Lines tokens;      // UTF-8
};

// The cases show that every text opens with the boundary "[--]", even an empty one; ".", "?" and
// "!" are each followed by a boundary; a run of two or more dots becomes a single "[.-]." token;
// comma, semicolon, colon and brackets add no boundary; and a hyphen is itself a "[--]" token.
TEST(FrontEndTokenizer, WordsSignsDotsAndBoundaries) {
    const TokCase cases[] = {
        {"", {"[--]"}},
        {"   ", {"[--]"}},
        {"o gato de Quê", {"[--]", "[AR]o", "[XX]gato", "[PR]de", "[QU]Quê"}},
        {"vê, ação.", {"[--]", "[XX]vê", "[,,],", "[XX]ação", "[..].", "[--]"}},
        {"sim... não", {"[--]", "[XX]sim", "[.-].", "[--]", "[XX]não"}},
        {"sim.. não", {"[--]", "[XX]sim", "[.-].", "[--]", "[XX]não"}},
        {"quê?!", {"[--]", "[QU]quê", "[??]?", "[--]", "[!!]!", "[--]"}},
        {"a;b:(c)", {"[--]", "[XX]a", "[;;];", "[XX]b", "[::]:", "[((](", "[XX]c", "[))])"}},
        {"dois-três", {"[--]", "[XX]dois", "[--]-", "[XX]três"}},
        {" . . ", {"[--]", "[..].", "[--]", "[..].", "[--]"}},
    };
    ProsodyConfig config = tokKeys();
    for (const TokCase& c : cases) {
        SCOPED_TRACE(c.text);
        Lines expected;
        // The expected tokens go through feText just as the input does, so both sides are compared
        // in the same encoding.
        for (const std::string& t : c.tokens) expected.push_back(feText(t.c_str()));
        EXPECT_EQ(tokenize(feText(c.text), config), expected);
    }
}

// Rules are given as {previous, current, next, code}. Each coded line is the code, a bar, and the
// token's text without its class.
struct CodeCase {
    const char* name;
    std::vector<IntonationRule> rules;
    Lines tokens;
    Lines coded;
};

TEST(FrontEndIntonation, FirstMatchingRuleGivesTheCode) {
    const Lines sentence = {"[--]", "[AR]o", "[XX]gato", "[..].", "[--]"};
    const CodeCase cases[] = {
        {"no rule matches: 555 for all", {{"ZZ", "", "", "123"}}, sentence,
         {"555|", "555|o", "555|gato", "555|.", "555|"}},
        {"empty patterns match anything, even no neighbour", {{"", "", "", "246"}}, sentence,
         {"246|", "246|o", "246|gato", "246|.", "246|"}},
        {"the first match wins",
         {{"", "XX", "..", "371"}, {"", "XX", "", "999"}, {"--", "", "", "444"}}, sentence,
         {"555|", "444|o", "371|gato", "555|.", "555|"}},
        {"previous and next classes", {{"AR", "XX", "..", "123"}, {"", "--", "", "000"}}, sentence,
         {"000|", "555|o", "123|gato", "555|.", "000|"}},
        {"? takes the previous code's last digit", {{"", "AR", "", "468"}, {"", "XX", "", "?21"}, {"", "--", "", "?00"}},
         sentence, {"500|", "468|o", "821|gato", "555|.", "500|"}},
        {"empty lines are skipped as neighbours", {{"AR", "XX", "", "111"}}, {"[--]", "[AR]o", "", "[XX]gato"},
         {"555|", "555|o", "111|gato"}},
    };
    // In the "?" case, gato follows o's 468 and so takes 8, giving 821. The first boundary has no
    // code before it and gets 5, giving 500. The last boundary follows the dot's 555, which also
    // gives 500.
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(codeTokens(c.tokens, c.rules), c.coded);
    }
}

}  // namespace
}  // namespace oralix::testing
