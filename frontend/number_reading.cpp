// Portuguese cardinal and ordinal words with the front end's spellings.
#include "frontend/number_reading.h"

#include <array>
#include <string_view>

#include "base/cardinal_words.h"
#include "base/text.h"

namespace oralix::frontend {

namespace {

// The cardinal table in rows of units, ten to nineteen, tens, hundreds, the word for a hundred
// alone, then the scale words in singular and in plural. Each scale word carries a trailing blank,
// which is why numberToWords may return text ending in one; the empty last scale entry adds
// nothing.
constexpr CardinalWordTable kWords = {
    {"zero", "um", "dois", "tr\xEAs", "quatro", "cinco", "seis", "sete", "oito", "nove"},
    {"dez", "onze", "doze", "treze", "quatorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"},
    {"", "", "vinte", "trinta", "quarenta", "cinq\xFC" "enta", "sessenta", "setenta", "oitenta", "noventa"},
    {"", "cento", "duzentos", "trezentos", "quatrocentos", "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"},
    "cem",
    {"trilh\xE3o ", "bilh\xE3o ", "milh\xE3o ", "mil ", ""},
    {"trilh\xF5" "es ", "bilh\xF5" "es ", "milh\xF5" "es ", "mil ", ""},
};

// Masculine ordinal words; index 0 unused.
constexpr std::array<std::string_view, 10> kOrdinalUnits = {"", "primeiro", "segundo", "terceiro", "quarto", "quinto", "sexto", "s\xE9timo", "oitavo", "nono"};
// Index 0 is empty in the tens and hundreds tables too, so a zero digit in that place adds no word
// and is skipped in ordinalWords.
constexpr std::array<std::string_view, 10> kOrdinalTens = {"", "d\xE9" "cimo", "vig\xE9simo", "trig\xE9simo", "quadrag\xE9simo", "quinquag\xE9simo", "sexag\xE9simo", "septuag\xE9simo", "octag\xE9simo", "nonag\xE9simo"};
constexpr std::array<std::string_view, 10> kOrdinalHundreds = {"", "cent\xE9simo", "ducent\xE9simo", "tricent\xE9simo", "quadrigent\xE9simo", "quingent\xE9simo", "seiscent\xE9simo", "septigent\xE9simo", "octigent\xE9simo", "nongent\xE9simo"};
constexpr std::string_view kOrdinalThousand = "mil\xE9simo";

}  // namespace

std::string numberToWords(uint64_t v) { return cardinalWords(v, kWords); }

std::string ordinalWords(uint64_t v, Gender gender) {
    // Without this case every part would be empty and the result an empty string.
    if (v == 0) return "zero";
    if (v >= 2000) return numberToWords(v);
    // Example: 21 gives the tens word for 2 and the units word for 1; with Feminine each word's
    // final letter becomes 'a'. Values from 1000 to 1999 add the thousand word in front, and 2000
    // or more was already sent to the cardinals.
    const std::array<std::string_view, 4> parts = {v >= 1000 ? kOrdinalThousand : std::string_view(), kOrdinalHundreds[v / 100 % 10],
                                                   kOrdinalTens[v / 10 % 10], kOrdinalUnits[v % 10]};
    std::string out;
    for (std::string_view part : parts) {
        if (part.empty()) continue;
        std::string word(part);
        // Every ordinal entry ends in 'o', so replacing the last byte swaps o for a.
        if (gender == Gender::Feminine) word.back() = 'a';
        out += word;
        out += ' ';
    }
    // trim removes the blank left after the last part.
    return std::string(trim(out));
}

}  // namespace oralix::frontend
