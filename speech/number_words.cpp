// Portuguese number words and calendar names.
#include "speech/number_words.h"

#include <array>

#include "base/cardinal_words.h"

namespace oralix {

namespace {

// The words as the recordings spell them (no accents); Windows-1252 scale words (ã = E3, õ = F5).
constexpr CardinalWordTable kWords = {
    {"zero", "um", "dois", "tres", "quatro", "cinco", "seis", "sete", "oito", "nove"},
    {"dez", "onze", "doze", "treze", "quatorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"},
    {"", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta", "oitenta", "noventa"},
    {"", "cento", "duzentos", "trezentos", "quatrocentos", "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"},
    "cem",
    {"trilh\xE3o ", "bilh\xE3o ", "milh\xE3o ", "mil ", ""},
    {"trilh\xF5" "es ", "bilh\xF5" "es ", "milh\xF5" "es ", "mil ", ""},
};
// Index 0 is Sunday, matching what dayOfWeek returns, so weekdayName(dayOfWeek(...)) gives the
// name directly.
constexpr std::array<std::string_view, 7> kWeekdays = {"Domingo", "Segunda", "Terca", "Quarta", "Quinta", "Sexta", "Sabado"};
constexpr std::array<std::string_view, 12> kMonths = {"Janeiro", "Fevereiro", "Marco", "Abril", "Maio", "Junho",
                                                      "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};

}  // namespace

// The work of turning digits into words is done by cardinalWords; this file supplies only the
// Portuguese table.
std::string numberToWords(uint32_t n) { return cardinalWords(n, kWords); }

std::string recordedWordName(std::string_view word) {
    std::string w(word);
    for (char& c : w) {
        if (c == '\xE3') c = 'a';
        if (c == '\xF5') c = 'o';
    }
    // Cut to 8 characters, both "_dezessete" and "_dezesseis" would become "_dezesse"; the shorter
    // "_dezeset" keeps the two recordings apart.
    if (w == "dezessete") w = "dezeset";
    // The blank after a scale word is kept, so "mil " gives "_mil ".
    return ("_" + w).substr(0, 8);
}

int dayOfWeek(int day, int month, int year) {
    static constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // A month outside 1-12 gives 0 instead of indexing past the offsets table.
    if (month < 1 || month > 12) return 0;
    // January and February are counted in the year before, so a leap day ends the counted year and
    // the leap terms only count it for dates after it.
    if (month < 3) year -= 1;
    int d = (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
    // For a negative year the sum can be negative, and % then keeps the sign, so 7 is added to
    // bring the result into 0-6.
    return d < 0 ? d + 7 : d;
}

std::string_view weekdayName(int weekday) {
    return weekday >= 0 && weekday < 7 ? kWeekdays[static_cast<size_t>(weekday)] : std::string_view();
}

std::string_view monthName(int month) {
    return month >= 1 && month <= 12 ? kMonths[static_cast<size_t>(month - 1)] : std::string_view();
}

}  // namespace oralix
