// One utterance through the text normaliser: numbers, abbreviations, spelled words and signs.
#include <gtest/gtest.h>

#include "frontend/normaliser.h"
#include "tests/frontend/frontend_text.h"

namespace oralix::testing {
namespace {

struct FeNormaliseCase {
    const char* text;  // UTF-8
    const char* said;  // UTF-8
};

const FeNormaliseCase kFeNormaliseCases[] = {
    // Cardinals, each followed by a blank; a scale word keeps its own.
    {"12", "doze "},
    {"100", "cem "},
    {"101", "cento e um "},
    {"2000", "dois mil  "},
    {"1000", "mil  "},
    {"1000000", "um milhão  "},
    {"1.000.000", "um milhão  "},  // thousands separators
    {"1.234 kg", "mil e duzentos e trinta e quatro  cájê"},
    {"1.0000", "um ponto zero zero zero zero "},  // four digits after the point: no separator
    {"1.5", "um ponto cinco "},
    {"3,14", "três vírgula quatorze "},
    {"1,5.25", "um vírgula cinco ponto vinte e cinco "},
    {"1,", "um ,"},
    // Leading zeros.
    {"007", "zero zero sete "},
    {"0 e", "zero  e"},
    {"00", "zero zero "},
    // Digit runs with dashes, and minus.
    {"123-456", " um dois três traço quatro cinco seis "},
    {"5-", " cinco traço "},
    {"-5", "menos cinco "},
    {"a -12", "a menos doze "},
    {"a - b", "a , bê"},
    {"a-", "a-"},
    {"- a", " traço  a"},
    // Ordinals, with gender; no zero prefix.
    {"1º", "primeiro "},
    {"2ª", "segunda "},
    {"21a.", "vigésima primeira "},
    {"3os.", "terceiros "},
    {"2as. vezes", "segundas  vezes"},
    {"07º", "sétimo "},
    {"2000º", "dois mil  "},
    {"1o", "um o"},
    {"5a", "cinco a"},
    // More than 15 digits: the rest is a new number.
    {"1234567890123456", "cento e vinte e três trilhões quatrocentos e cinqüenta e seis bilhões setecentos e oitenta e nove "
                         "milhões doze mil e trezentos e quarenta e cinco seis "},
    // Abbreviations: expanded before a period and a blank.
    {"Sr. Silva", "senhor Silva"},
    {"sr. Silva", "senhor Silva"},
    {"Sra. Silva", "senhora Silva"},
    {"Sr.", "Sr."},              // no blank after the period: as written, not spelled
    {"Sr.x", "Sr ponto xis"},
    {"Sr Silva", "ésseérre Silva"},  // no period: spelled
    {"Srs. Silva", "ésseérreésse. Silva"},
    {"Exmo. Sr. Dr. Silva", "excelentíssimo senhor doutor Silva"},
    // Consonant-only words spelled by their characters' names.
    {"BCD", "bê sê dê"},
    {"pq-rs", "pêquêtraçoérreésse"},
    {"ÇÑ", "Cê cedilhaN com til"},
    {"bem-vindo", "bem-vindo"},
    {"ação à vista", "ação à vista"},
    // Signs.
    {"a...b", "a... bê"},
    {"a.b", "a ponto bê"},
    {"fim.", "fim."},
    {"a. b", "a. bê"},
    {"a@b", "a arrôba bê"},
    {"a#b", "a sustenido bê"},
    {"(a), e: i; o? u!", "(a), e: i; o? u!"},
    {"a\tb\r\nc", "abê sê"},
    {"a\x01" "b", "a  bê"},  // no name: only the blanks
    {"a\xC2\xA0" "b", "a  bê"},
    // One character: its name.
    {"@", "arrôba"},
    {"1", "um"},
    {"0", "zéro"},
    {"C", " sê"},
    {"x", "xis"},
    {",", "vírgula"},
    {"", ""},
};

TEST(FrontEndNormaliser, TableOfTexts) {
    frontend::AbbreviationTable abbreviations =
        frontend::AbbreviationTable::read(feText("Sr = senhor\nSra = senhora\nDr = doutor\nExmo = excelentíssimo\n"));
    for (const auto& c : kFeNormaliseCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(frontend::normaliseText(feText(c.text), abbreviations), feText(c.said));
    }
}

TEST(FrontEndNormaliser, EveryByteAfterEveryByteEnds) {
    // Any text is read to its end: every pair of bytes before ".1", whose digit is always said.
    frontend::AbbreviationTable none;
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            std::string said = frontend::normaliseText(std::string{static_cast<char>(a), static_cast<char>(b), '.', '1'}, none);
            ASSERT_TRUE(said.ends_with("um ")) << a << " " << b << ": " << said;
        }
    }
}

}  // namespace
}  // namespace oralix::testing
