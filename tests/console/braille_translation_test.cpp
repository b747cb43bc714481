// Portuguese literary braille: capitals, numbers, ordinals, lowered digits, brackets, math
// signs after the backquote and the symbol table, each case through translateToBraille.
#include <gtest/gtest.h>

#include <string>

#include "console/braille_translation.h"

namespace oralix {
namespace {

struct BrailleCase {
    const char* what;
    std::string text;
    std::string braille;
};

// Clears the bracket flag, which lives across calls: a lone `)` is a plain symbol, which clears it.
void brailleClearBracketFlag() { translateToBraille(")"); }

class BrailleTranslation : public ::testing::Test {
protected:
    void SetUp() override { brailleClearBracketFlag(); }
};

const BrailleCase kBrailleCases[] = {
    // Letters and capitals.
    {"lower-case word and hyphen copied", "guarda-chuva", "guarda-chuva"},
    {"accented lower case copied", "a\xE7\xE3o", "a\xE7\xE3o"},
    {"one capital", "Casa", "{casa"},
    {"one accented capital", "\xC9vora", "{\xE9vora"},
    {"all-capital word", "CASA", "{{casa"},
    {"all-capital run then lower case", "CASAbranca", "{{casa~branca"},
    {"all-capital words apart", "ONU e OMS", "{{onu e {{oms"},
    {"capital run of accented letters", "\xC1\xC9\xCD\xD3\xDA\xC7\xC3\xD5", "{{\xE1\xE9\xED\xF3\xFA\xE7\xE3\xF5"},
    {"sharp s in a capital run becomes FF", "A\xDF", "{{a\xFF"},
    {"sharp s alone is a symbol", "\xDF", "\xAC" "b"},
    {"multiplication sign alone copied", "\xD7", "\xD7"},
    {"single capital before a digit", "A1", "{a#a"},
    // Numbers.
    {"number", "123", "#abc"},
    {"every digit letter", "1234567890", "#abcdefghij"},
    {"decimal comma", "1,5", "#a,e"},
    {"thousands dot", "1.000", "#a.jjj"},
    {"decimal dot", "12.5", "#ab.#e"},
    {"three digits before the dot", "123.4", "#abc.d"},
    {"two digits before and after", "12.34", "#ab.#cd"},
    {"dot ending a sentence", "12.", "#ab."},
    {"dollar inside the number", "5$00", "#e$jj"},
    {"letter a-j after a number", "3b", "#c~b"},
    {"letter j after a number", "3j", "#c~j"},
    {"letter k after a number", "3k", "#ck"},
    {"capital after a number", "3B", "#c{b"},
    {"space ends the number", "1 2", "#a #b"},
    // Ordinals.
    {"masculine ordinal", "1\xBA", "#,o"},
    {"feminine ordinal", "2\xAA", "#;a"},
    {"plural ordinal with dot", "3os.", "#:os"},
    {"plural feminine ordinal", "4as.", "#/as"},
    {"ordinal a with dot", "5a.", "#?a"},
    {"ordinal o with dot", "16o. lugar", "#,!o lugar"},
    {"lowered digits of an ordinal", "1234567890\xBA", "#,;:/?!=\"*}o"},
    {"no dot: no ordinal", "1a", "#a~a"},
    {"o without dot: no ordinal", "1o", "#ao"},
    // Lowered numbers (backquote).
    {"fraction", "`1/2", "#,2"},
    {"lowered digits without slash", "`34", "#:/"},
    {"slash with more digits", "`3/45x", "#:45x"},
    // Brackets.
    {"bracketed number", "(12)", "\xEA#ab\xE3"},
    {"square bracketed number", "[3]", "\xE1#c\xFA"},
    {"bracketed letter", "(a)", "(.a\\)"},
    {"square bracketed letter", "[a]", "[.a\\]"},
    {"bracket before digit, no closing", "(1", "(.#a"},
    {"closing after a non-digit", "(1a)", "(.#a~a\\)"},
    {"plain bracket open: closing is a symbol", "(a 1)", "(.a #a\\)"},
    {"digit then closing, flag clear", "1)", "#a\xE3"},
    {"closing bracket first", ")", "\\)"},
    {"many openings, one closing", "(1(2(3)", "\xEA#a\xEA#b\xEA#c\xE3"},
    // Math signs after the backquote.
    {"two backquotes output nothing", "a``b", "ab"},
    {"math double quote", "`\"", "\xFC\xFC"},
    {"math per cent", "`%", "_}}"},
    {"math apostrophe", "`'", "\xFC"},
    {"math round brackets", "`(`)", "\xEA\xE3"},
    {"math times", "`*`X`x", "\xD7\xD7\xD7"},
    {"math plus minus dot equals", "`+`-`.`=", "+-.="},
    {"math division", "`/`:", "\xF7\xF7"},
    {"math e", "`E`e", "\x80" "e\x80" "e"},
    {"math o", "`O`o", "\xB0\xB0"},
    {"math square brackets", "`[`]", "\xE1\xFA"},
    {"math caret", "`^", "\xE5"},
    {"math underscore and division sign", "`_`\xF7", "~\xF7~\xF7"},
    {"math braces", "`{`}", "~l_,"},
    {"backquote before another sign", "`a", "`a"},
    {"backquote last", "a`", "a`"},
    // Punctuation and the symbol table.
    {"dot", "a.", "a."},
    {"quotes", "\"a\" \x93" "b\x94", "\"a\" \"b\""},
    {"per cent", "%", "_}"},
    {"slash", "e/ou", "e\\,ou"},
    {"backslash", "\\", "~."},
    {"euro", "\x80", "\x80" "e"},
    {"ellipsis", "\x85", "..."},
    {"per mille", "\x89", "_}}"},
    {"curved single quotes", "\x91\x92", "$\"$\""},
    {"bullet", "\x95", "\xF5" "o"},
    {"dashes and soft hyphen", "\x96\x97\xAD", "------"},
    {"oe ligature", "\x9C", "oe"},
    {"section", "\xA7", "ss"},
    {"angle quotes", "\xAB\xBB", "\\\"\\\""},
    {"superscripts", "\xB9\xB2\xB3", "\xE5#a\xE5#b\xE5#c"},
    {"vulgar fractions", "\xBC\xBD\xBE", "#,d#,b#:d"},
    // Byte E6 has a symbol entry but is a lower-case letter, and letters come first.
    {"ae ligature is a lower-case letter", "\xE6", "\xE6"},
    {"unlisted symbols copied", "!?;:@ \x01", "!?;:@ \x01"},
    {"empty text", "", ""},
    {"NUL inside the text", std::string("a\0" "B", 3), std::string("a\0{b", 4)},
};

TEST_F(BrailleTranslation, TableOfCases) {
    for (const BrailleCase& c : kBrailleCases) {
        brailleClearBracketFlag();
        EXPECT_EQ(translateToBraille(c.text), c.braille) << c.what;
    }
}

TEST_F(BrailleTranslation, PlainBracketStaysOpenAcrossLines) {
    // An opening written as a plain symbol keeps the closing of the next line a plain symbol.
    EXPECT_EQ(translateToBraille("(a"), "(.a");
    EXPECT_EQ(translateToBraille("2)"), "#b\\)");
    // That closing cleared the flag: the same line now closes a numbered item.
    EXPECT_EQ(translateToBraille("2)"), "#b\xE3");
    // A bracketed number opening clears a flag left open.
    EXPECT_EQ(translateToBraille("(a"), "(.a");
    EXPECT_EQ(translateToBraille("(1) 2)"), "\xEA#a\xE3 #b\xE3");
}

TEST_F(BrailleTranslation, LongLineOfOpeningsEndsAndIsLinear) {
    std::string text;
    for (int i = 0; i < 200000; ++i) text += "(1";
    std::string braille = translateToBraille(text);
    std::string expected;
    for (int i = 0; i < 200000; ++i) expected += "(.#a";
    EXPECT_EQ(braille, expected);
}

}  // namespace
}  // namespace oralix
