// The front end's letter-to-sound rules and the exceptions beside them. A rule reads one piece
// of an upper-cased word ("(CH)=x": the letters C H give the phoneme x) when the letters around
// it fit its left and right contexts; the rules are kept in one ordered list for each
// character code from 32 to 255, and the first rule of the list of a word's character that
// fits is the one used.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/exceptions.h"

namespace oralix::frontend {

struct LetterRule {
    static constexpr size_t kContextLength = 5;  // left context, match and right context
    static constexpr size_t kPhonemesLength = 20;

    std::string left, match, right;
    // Phoneme names separated by "&"; a "¨" before a name marks the start of a syllable.
    std::string phonemes;

    bool operator==(const LetterRule&) const = default;
};

// One line of a rules file as a rule: "left(match)right=phonemes", cut at the first "(", the
// next ")", the next "=" and the next "|". Each field keeps its first 5 characters (the
// phonemes 20); a missing separator makes the field it would close run to the end of the line
// and leaves the later fields empty. The line is taken without its line end.
LetterRule parseLetterRule(std::string_view line);

// True when the rule fits the upper-cased word with its match starting at the 0-based
// position `at`: the match, then the left context, then the right one.
bool ruleFits(const LetterRule& rule, std::string_view word, size_t at);

class FrontEndRules {
public:
    static constexpr unsigned kFirstCode = 32;
    static constexpr size_t kListCount = 224;  // codes 32 to 255

    // Empties everything, reads the rules text then the exceptions text.
    void load(std::string_view rulesText, std::string_view exceptionsText);
    void clear();

    // Adds the rules of a rules text to the lists. Lines starting with ";" are comments; a rule
    // goes to the end of the list of the first character of its match. Blank lines and rules
    // that can never be used (an empty match, or a match starting below code 32) are not kept:
    // they are counted in unusableLines().
    void readRules(std::string_view text);

    // The list of rules for a character, empty below code 32.
    const std::vector<LetterRule>& rulesFor(char c) const;
    // The first rule of the list of word[at] that fits there, or none.
    const LetterRule* selectRule(std::string_view word, size_t at) const;

    const ExceptionDictionary& exceptions() const { return exceptions_; }
    size_t ruleCount() const;
    size_t unusableLines() const { return unusableLines_; }

private:
    std::array<std::vector<LetterRule>, kListCount> lists_;
    ExceptionDictionary exceptions_;
    size_t unusableLines_ = 0;
};

}  // namespace oralix::frontend
