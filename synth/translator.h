// The text-to-phoneme translator: character clean-up, whole-word exceptions, automatic stress
// and letter-to-sound rules (left context, match, right context, phonemes), with spelling for
// words without vowels. Its output is the phoneme string the diphone synthesizer speaks.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace oralix {

class Translator {
public:
    static constexpr size_t kMaxWord = 256;
    static constexpr size_t kMaxExceptions = 15000;
    static constexpr size_t kMaxExceptionLine = 255;

    struct Rule {
        std::string left;      // at most 5 characters, matched leftwards
        std::string match;     // 1 to 5 characters, consumed
        std::string right;     // at most 5 characters, matched rightwards
        std::string phonemes;  // at most 11 characters, may be empty
    };
    struct Exception {
        std::string palavra;
        std::string alias;
    };

    // Replaces the rules by those of a rules file's text (empties the exceptions as well).
    void loadRulesText(std::string_view fileText);
    // Replaces the exceptions by those of an exceptions file's text.
    void loadExceptionsText(std::string_view fileText);
    void freeRules();
    void clearExceptions() { exceptions_.clear(); }

    // The phoneme string of a text. Not reentrant: uses the word state.
    std::string translateText(std::string_view text);

    // The steps, open to tests.
    static std::string cleanText(std::string_view text);
    // Marks the stressed vowel of a lower-case word by upper-casing it.
    static void markStress(std::string& word, int vowelCount, bool accented);
    // A word (accents decomposed, either case) that is never stressed: a one-syllable article,
    // preposition, object pronoun or conjunction.
    static bool isUnstressedWord(std::string_view word);

    size_t ruleCount() const;

    // Told of every character no rule covers, which is then read by its letter sound (the
    // rules' default unit: " /_" and the character).
    std::function<void(char ch)> defaultUnitObserver;
    size_t exceptionCount() const { return exceptions_.size(); }

private:
    void translateWord(std::string& out);
    void substituteException();
    void spellWord(std::string& out) const;
    void translateByRules(std::string& out) const;
    bool matches(const Rule& r, size_t p) const;
    // The match would take in the stressed vowel after its first letter.
    bool swallowsStress(const Rule& r, size_t p) const;
    bool leftContextMatches(std::string_view ctx, size_t p) const;
    bool rightContextMatches(std::string_view ctx, size_t k) const;
    // w[k] in 1-based terms; 0 outside the word.
    char at(size_t k) const { return k >= 1 && k <= word_.size() ? word_[k - 1] : '\0'; }

    std::array<std::vector<Rule>, 64> index_;  // by the first match character, codes 32-95
    std::vector<Exception> exceptions_;         // sorted by palavra, one entry per word

    // Word state, reused for every word.
    std::string word_;
    int vowelCount_ = 0;
    bool accented_ = false;
};

}  // namespace oralix
