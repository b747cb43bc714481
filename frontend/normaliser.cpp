// Text normalisation: a scan over the utterance that hands each number, word and sign to its
// reading.
#include "frontend/normaliser.h"

#include <cstdint>

#include "base/text.h"
#include "frontend/character_names.h"
#include "frontend/letters.h"
#include "frontend/number_reading.h"

namespace oralix::frontend {

namespace {

// 15 digits keep the value below the limit of uint64_t; a longer run is cut, and its further
// digits are read as another number on a later step.
constexpr size_t kMaxNumberDigits = 15;
constexpr char kMasculineOrdinalSign = '\xBA';  // º
constexpr char kFeminineOrdinalSign = '\xAA';   // ª

// Accented vowels count as non-consonants, so a word with one is read, not spelled.
bool isConsonant(char c) {
    if (isAsciiLetter(c)) return std::string_view("AEIOUaeiou").find(c) == std::string_view::npos;
    return c == '\xC7' || c == '\xD1' || c == '\xE7' || c == '\xF1';  // Ç Ñ ç ñ
}

bool isKeptSign(char c) { return std::string_view(" !(),.:;?").find(c) != std::string_view::npos; }

class Normaliser {
public:
    Normaliser(std::string_view s, const AbbreviationTable& abbreviations) : s_(s), abbreviations_(abbreviations) {}

    std::string run() {
        while (p_ < s_.size()) step();
        return std::move(out_);
    }

private:
    char at(size_t i) const { return i < s_.size() ? s_[i] : '\0'; }
    bool digitAt(size_t i) const { return i < s_.size() && isDigit(s_[i]); }

    // The order of tests matters: " - " between blanks becomes a comma, while "-5" reads "menos"
    // before the number.
    void step() {
        char c = s_[p_];
        if (p_ > 0 && s_[p_ - 1] == ' ' && c == '-' && p_ + 1 < s_.size() && s_[p_ + 1] == ' ') {
            out_ += ',';
            ++p_;
        } else if (c == '-' && digitAt(p_ + 1)) {
            out_ += "menos ";
            ++p_;
        } else if (isDigit(c)) {
            numberToken();
            out_ += ' ';
            // After a number, a comma or period followed by a digit is read "vírgula" or "ponto"
            // and the next number follows, so "3,5" gives the two numbers around "vírgula".
            while ((at(p_) == ',' || at(p_) == '.') && digitAt(p_ + 1)) {
                out_ += s_[p_] == ',' ? "v\xEDrgula " : "ponto ";
                ++p_;
                numberToken();
                out_ += ' ';
            }
        } else if (isLetter(c)) {
            word();
        } else if (s_.substr(p_, 3) == "...") {
            out_ += "... ";
            p_ += 3;
        } else if (c == '.' && p_ + 1 < s_.size() && s_[p_ + 1] != ' ') {
            out_ += " ponto ";
            ++p_;
        } else if (isKeptSign(c)) {
            out_ += c;
            ++p_;
        } else if (c == '\t' || c == '\n' || c == '\r') {
            ++p_;
        } else {
            out_ += ' ';
            out_ += characterName(static_cast<unsigned char>(c));
            out_ += ' ';
            ++p_;
        }
    }

    // A number at p_: a run of digits and dashes spelled, or a value with thousands separators
    // read as a cardinal or, before an ordinal sign, as an ordinal.
    void numberToken() {
        size_t runEnd = p_;
        while (runEnd < s_.size() && (isDigit(s_[runEnd]) || s_[runEnd] == '-')) ++runEnd;
        // A run with a dash is spelled, each digit read alone and each dash as "traço", so "12-3"
        // gives four words.
        if (s_.substr(p_, runEnd - p_).find('-') != std::string_view::npos) {
            for (; p_ < runEnd; ++p_) {
                out_ += ' ';
                out_ += s_[p_] == '-' ? std::string("tra\xE7o") : numberToWords(static_cast<uint64_t>(s_[p_] - '0'));
            }
            return;
        }
        std::string zeros;
        // Leading zeros are read one by one, the last digit excepted: "007" gives "zero zero " and
        // then 7, and a lone "0" is read as a value. These zeros are dropped when the number is
        // read as an ordinal.
        while (at(p_) == '0' && digitAt(p_ + 1)) {
            zeros += "zero ";
            ++p_;
        }
        uint64_t value = 0;
        size_t digits = 0;
        while (p_ < s_.size() && digits < kMaxNumberDigits) {
            if (isDigit(s_[p_])) {
                value = value * 10 + static_cast<uint64_t>(s_[p_] - '0');
                ++digits;
                ++p_;
            } else if (s_[p_] == '.' && digitAt(p_ + 1) && digitAt(p_ + 2) && digitAt(p_ + 3) && !digitAt(p_ + 4)) {
                ++p_;  // a thousands separator
            } else {
                break;
            }
        }
        char next = at(p_);
        bool end = p_ >= s_.size();
        if (!end && next == kMasculineOrdinalSign) {
            out_ += ordinalWords(value, Gender::Masculine);
            ++p_;
        } else if (!end && next == kFeminineOrdinalSign) {
            out_ += ordinalWords(value, Gender::Feminine);
            ++p_;
        } else if ((next == 'o' || next == 'a') && at(p_ + 1) == '.') {
            out_ += ordinalWords(value, next == 'o' ? Gender::Masculine : Gender::Feminine);
            p_ += 2;
        } else if ((next == 'o' || next == 'a') && at(p_ + 1) == 's' && at(p_ + 2) == '.') {
            out_ += ordinalWords(value, next == 'o' ? Gender::Masculine : Gender::Feminine);
            out_ += 's';
            p_ += 3;
        } else {
            out_ += zeros;
            out_ += numberToWords(value);
        }
    }

    // A word at p_ (letters, a dash right after a letter kept with it): spelled by the names
    // of its characters when it has no vowel, unless it is a known abbreviation before a
    // period; expanded when it is a known abbreviation before a period and a blank.
    void word() {
        size_t start = p_;
        bool consonantsOnly = true;
        while (p_ < s_.size()) {
            if (isLetter(s_[p_])) {
                consonantsOnly = consonantsOnly && isConsonant(s_[p_]);
                ++p_;
            } else if (s_[p_] == '-' && isLetter(s_[p_ - 1])) {
                ++p_;
            } else {
                break;
            }
        }
        std::string_view token = s_.substr(start, p_ - start);
        // Abbreviations are looked up only before a period.
        std::string_view expansion = at(p_) == '.' ? abbreviations_.expansion(token) : std::string_view();
        // The expansion is used only when a blank follows the period; the period is consumed and
        // the blank stays. A listed abbreviation before a final period is kept as written, even
        // with no vowel.
        if (!expansion.empty() && at(p_ + 1) == ' ') {
            out_ += expansion;
            ++p_;
        } else if (consonantsOnly && expansion.empty()) {
            // The names are joined with no blanks between them.
            for (char c : token) out_ += characterName(static_cast<unsigned char>(c));
        } else {
            out_ += token;
        }
    }

    std::string_view s_;
    const AbbreviationTable& abbreviations_;
    size_t p_ = 0;
    std::string out_;
};

}  // namespace

std::string normaliseText(std::string_view text, const AbbreviationTable& abbreviations) {
    std::string single;
    // A text of one character is read as that character's name, so a lone letter or sign is spoken
    // by name.
    if (text.size() == 1) {
        single = characterName(static_cast<unsigned char>(text[0]));
        text = single;
    }
    return Normaliser(text, abbreviations).run();
}

}  // namespace oralix::frontend
