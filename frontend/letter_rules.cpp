// The rules file's reader, the matching of a rule against a word and the rule lists.
#include "frontend/letter_rules.h"

#include "base/text.h"
#include "frontend/letter_classes.h"

namespace oralix::frontend {

namespace {

// The field up to the separator (the rest of the line when there is none); `line` is left
// after the separator, or empty.
std::string_view takeField(std::string_view& line, char separator) {
    size_t at = line.find(separator);
    std::string_view field = line.substr(0, at);
    // With no separator the whole line is the field and nothing is left for the later fields.
    line = at == std::string_view::npos ? std::string_view() : line.substr(at + 1);
    return field;
}

std::string truncated(std::string_view field, size_t length) { return std::string(field.substr(0, length)); }

// k is a 1-based place in the word; 0 and size + 1 are its boundaries.
char at(std::string_view word, long k) { return word[static_cast<size_t>(k - 1)]; }

// The left context is read from its last character backwards, starting at the letter just before
// the match; "%" needs a word boundary and takes no letter, "_" takes one vowel or passes at the
// word's start, and each other sign takes one letter.
bool leftFits(std::string_view context, std::string_view word, long k) {
    const long size = static_cast<long>(word.size());
    for (size_t i = context.size(); i-- > 0;) {
        char c = context[i];
        bool boundary = k < 1 || k > size;
        if (c == '%') {
            if (!boundary) return false;
            continue;
        }
        if (c == '_') {
            if (k == 0) continue;
            if (boundary || !isVowel(at(word, k))) return false;
            --k;
            continue;
        }
        if (boundary) return false;
        char w = at(word, k);
        bool ok = c == '#'   ? isVowel(w)
                  : c == ']' ? isBackVowel(w)
                  : c == '|' ? isLetterOf(w, "NRS")
                             : w == c;
        if (!ok) return false;
        --k;
    }
    return true;
}

// The right context is read forwards from the letter just after the match; "[" and "*" test that
// letter without moving on, "[" also passing past the word's end, and "\" skips an S when there is
// one.
bool rightFits(std::string_view context, std::string_view word, long k) {
    const long size = static_cast<long>(word.size());
    for (char c : context) {
        bool boundary = k < 1 || k > size;
        if (c == '%') {
            if (!boundary) return false;
            continue;
        }
        if (c == '[') {
            if (k > size) continue;
            if (boundary || !isConsonant(at(word, k)) || isLetterOf(at(word, k), "H")) return false;
            continue;
        }
        if (c == '\\') {
            if (!boundary && isLetterOf(at(word, k), "S")) ++k;
            continue;
        }
        if (boundary) return false;
        char w = at(word, k);
        if (c == '*') {
            if (!isConsonant(w) || isLetterOf(w, "LR")) return false;
            continue;
        }
        bool ok = c == '#'   ? isVowel(w)
                  : c == '&' ? isLetterOf(w, "LMNRZ")
                  : c == '+' ? isFrontVowel(w)
                             : w == c;
        if (!ok) return false;
        ++k;
    }
    return true;
}

// A lasting empty list, so rulesFor can return a reference for any code.
const std::vector<LetterRule> kNoRules;

}  // namespace

LetterRule parseLetterRule(std::string_view line) {
    LetterRule rule;
    rule.left = truncated(takeField(line, '('), LetterRule::kContextLength);
    rule.match = truncated(takeField(line, ')'), LetterRule::kContextLength);
    rule.right = truncated(takeField(line, '='), LetterRule::kContextLength);
    rule.phonemes = truncated(takeField(line, '|'), LetterRule::kPhonemesLength);
    return rule;
}

// With "CHAVE" and "(CH)=x" at 0, the left context starts at k = 0, before the word, and the right
// one at k = 3, the A.
bool ruleFits(const LetterRule& rule, std::string_view word, size_t start) {
    if (rule.match.empty() || start + rule.match.size() > word.size()) return false;
    if (word.substr(start, rule.match.size()) != rule.match) return false;
    long first = static_cast<long>(start) + 1;
    return leftFits(rule.left, word, first - 1) &&
           rightFits(rule.right, word, first + static_cast<long>(rule.match.size()));
}

void FrontEndRules::clear() {
    for (auto& list : lists_) list.clear();
    exceptions_.clear();
    unusableLines_ = 0;
}

void FrontEndRules::load(std::string_view rulesText, std::string_view exceptionsText) {
    // Clearing first makes a reload replace the earlier rules and exceptions instead of adding to
    // them.
    clear();
    readRules(rulesText);
    exceptions_.read(exceptionsText);
}

void FrontEndRules::readRules(std::string_view text) {
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Comment lines are skipped without being counted; a blank line has an empty match and is
        // counted.
        if (!line.empty() && line.front() == ';') continue;
        LetterRule rule = parseLetterRule(line);
        // An empty match gives code 0, which falls below 32 like any control character.
        auto first = rule.match.empty() ? 0u : static_cast<unsigned char>(rule.match.front());
        if (first < kFirstCode) {
            ++unusableLines_;
            continue;
        }
        // 'C' (67) goes to list 35; rules keep their order in the file, which decides which fits
        // first.
        lists_[first - kFirstCode].push_back(std::move(rule));
    }
}

const std::vector<LetterRule>& FrontEndRules::rulesFor(char c) const {
    auto code = static_cast<unsigned char>(c);
    return code < kFirstCode ? kNoRules : lists_[code - kFirstCode];
}

const LetterRule* FrontEndRules::selectRule(std::string_view word, size_t at) const {
    // A place at or past the word's end has no rule.
    if (at >= word.size()) return nullptr;
    for (const LetterRule& rule : rulesFor(word[at]))
        if (ruleFits(rule, word, at)) return &rule;
    return nullptr;
}

size_t FrontEndRules::ruleCount() const {
    size_t n = 0;
    for (const auto& list : lists_) n += list.size();
    return n;
}

}  // namespace oralix::frontend
