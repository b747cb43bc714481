// Cardinals and ordinals as the text front end reads them.
#include <gtest/gtest.h>

#include "frontend/number_reading.h"
#include "speech/number_words.h"
#include "tests/frontend/frontend_text.h"

namespace oralix::testing {
namespace {

using frontend::Gender;

struct FeCardinalCase {
    uint64_t value;
    const char* words;  // UTF-8
};

const FeCardinalCase kFeCardinalCases[] = {
    {0, "zero"},
    {3, "três"},
    {12, "doze"},
    {55, "cinqüenta e cinco"},
    {100, "cem"},
    {101, "cento e um"},
    {110, "cento e dez"},
    {200, "duzentos"},
    {1000, "mil "},  // "um mil" is said "mil"; a scale word keeps its blank
    {1100, "mil e cem"},
    {1234, "mil e duzentos e trinta e quatro"},
    {2000, "dois mil "},
    {1000000, "um milhão "},
    {1000001, "um milhão e um"},
    {2000000, "dois milhões "},
    {1001000, "um milhão e um mil "},  // only a leading "um mil" loses its "um"
    {2000000000, "dois bilhões "},
    {1000000000000, "um trilhão "},
    {999999999999999, "novecentos e noventa e nove trilhões novecentos e noventa e nove bilhões "
                      "novecentos e noventa e nove milhões novecentos e noventa e nove mil e novecentos e noventa e nove"},
    {1000000000000005, "cinco"},  // only the last 15 digits are read
};

TEST(FrontEndNumbers, CardinalsWithAccentsUpToFifteenDigits) {
    for (const auto& c : kFeCardinalCases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(frontend::numberToWords(c.value), feText(c.words));
    }
}

TEST(FrontEndNumbers, SameReadingAsTheSpeechLayerApartFromSpelling) {
    // One reading for both: the speech layer spells its recordings' names without accents.
    for (uint32_t v : {0u, 3u, 55u, 1234u, 1001000u, 4294967295u}) {
        std::string words = frontend::numberToWords(v);
        for (auto [accented, plain] : {std::pair{"três", "tres"}, std::pair{"cinqüenta", "cinquenta"}}) {
            std::string from = feText(accented);
            for (size_t at; (at = words.find(from)) != std::string::npos;) words.replace(at, from.size(), plain);
        }
        EXPECT_EQ(words, numberToWords(v)) << v;
    }
}

struct FeOrdinalCase {
    uint64_t value;
    Gender gender;
    const char* words;  // UTF-8
};

const FeOrdinalCase kFeOrdinalCases[] = {
    {1, Gender::Masculine, "primeiro"},
    {2, Gender::Feminine, "segunda"},
    {3, Gender::Masculine, "terceiro"},
    {7, Gender::Feminine, "sétima"},
    {10, Gender::Masculine, "décimo"},
    {21, Gender::Feminine, "vigésima primeira"},
    {100, Gender::Feminine, "centésima"},
    {110, Gender::Masculine, "centésimo décimo"},
    {1000, Gender::Masculine, "milésimo"},
    {1999, Gender::Feminine, "milésima nongentésima nonagésima nona"},
    {1005, Gender::Masculine, "milésimo quinto"},
    {0, Gender::Feminine, "zero"},
    {2000, Gender::Masculine, "dois mil "},  // no ordinal form: the cardinal words
    {2001, Gender::Feminine, "dois mil e um"},
};

TEST(FrontEndNumbers, OrdinalsOfEitherGender) {
    for (const auto& c : kFeOrdinalCases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(frontend::ordinalWords(c.value, c.gender), feText(c.words));
    }
}

}  // namespace
}  // namespace oralix::testing
