// Portuguese number words and calendar names.
#include "speech/number_words.h"

#include <array>

namespace oralix {

namespace {

constexpr std::array<std::string_view, 10> kUnits = {"zero", "um", "dois", "tres", "quatro", "cinco", "seis", "sete", "oito", "nove"};
constexpr std::array<std::string_view, 10> kTeens = {"dez", "onze", "doze", "treze", "quatorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
constexpr std::array<std::string_view, 10> kTens = {"", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
constexpr std::array<std::string_view, 10> kHundreds = {"", "cento", "duzentos", "trezentos", "quatrocentos", "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};
// Group 0 (trillions) to group 4 (units); Windows-1252 (ã = E3, õ = F5).
constexpr std::array<std::string_view, 5> kScaleOne = {"trilh\xE3o ", "bilh\xE3o ", "milh\xE3o ", "mil ", ""};
constexpr std::array<std::string_view, 5> kScaleMany = {"trilh\xF5" "es ", "bilh\xF5" "es ", "milh\xF5" "es ", "mil ", ""};
constexpr std::array<std::string_view, 7> kWeekdays = {"Domingo", "Segunda", "Terca", "Quarta", "Quinta", "Sexta", "Sabado"};
constexpr std::array<std::string_view, 12> kMonths = {"Janeiro", "Fevereiro", "Marco", "Abril", "Maio", "Junho",
                                                      "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};

// The words of one group of three digits.
std::string groupWords(int h, int t, int u) {
    if (h == 0 && t == 0 && u == 0) return {};
    if (h == 1 && t == 0 && u == 0) return "cem";
    std::string w;
    if (h != 0) {
        w += kHundreds[static_cast<size_t>(h)];
        if (t == 0 && u == 0) return w;
        w += " e ";
    }
    if (t == 1) return w += kTeens[static_cast<size_t>(u)];
    if (t >= 2) {
        w += kTens[static_cast<size_t>(t)];
        if (u == 0) return w;
        w += " e ";
    }
    if (u != 0) w += kUnits[static_cast<size_t>(u)];
    return w;
}

}  // namespace

std::string numberToWords(uint32_t n) {
    if (n == 0) return "zero";
    std::string digits = std::to_string(n);
    digits.insert(0, 15 - digits.size(), '0');
    std::array<std::string, 5> groups;
    int last = -1;
    for (size_t i = 0; i < 5; ++i) {
        int h = digits[i * 3] - '0', t = digits[i * 3 + 1] - '0', u = digits[i * 3 + 2] - '0';
        std::string w = groupWords(h, t, u);
        if (i < 4 && !w.empty()) {
            bool one = h == 0 && t == 0 && u == 1;
            w += ' ';
            w += one ? kScaleOne[i] : kScaleMany[i];
        }
        if (!groups[i].assign(w).empty()) last = static_cast<int>(i);
    }
    std::string result, separator;
    for (int i = 0; i <= last; ++i) {
        const std::string& w = groups[static_cast<size_t>(i)];
        if (i == last) result += separator;
        result += w;
        if (!w.empty()) separator = "e ";
    }
    // "um mil" is said "mil"; "um milhão" keeps its "um".
    if (result.rfind("um mil", 0) == 0 && result.rfind("um milh", 0) != 0) result.erase(0, 3);
    return result;
}

std::string recordedWordName(std::string_view word) {
    std::string w(word);
    for (char& c : w) {
        if (c == '\xE3') c = 'a';
        if (c == '\xF5') c = 'o';
    }
    if (w == "dezessete") w = "dezeset";
    return ("_" + w).substr(0, 8);
}

int dayOfWeek(int day, int month, int year) {
    static constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 1 || month > 12) return 0;
    if (month < 3) year -= 1;
    int d = (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
    return d < 0 ? d + 7 : d;
}

std::string_view weekdayName(int weekday) {
    return weekday >= 0 && weekday < 7 ? kWeekdays[static_cast<size_t>(weekday)] : std::string_view();
}

std::string_view monthName(int month) {
    return month >= 1 && month <= 12 ? kMonths[static_cast<size_t>(month - 1)] : std::string_view();
}

}  // namespace oralix
