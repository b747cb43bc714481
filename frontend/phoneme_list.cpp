// Word translation by the letter rules and the phoneme list of an utterance.
#include "frontend/phoneme_list.h"

#include <utility>

#include "base/text.h"
#include "frontend/letter_classes.h"
#include "frontend/word_stress.h"

namespace oralix::frontend {

namespace {

// The three-character intonation code and its bar come before the word in each coded token.
constexpr size_t kCodedPrefix = 4;  // "555|"

// The phoneme name of a line, without its stress and syllable marks.
std::string_view phonemeName(std::string_view line) {
    while (!line.empty() && (line.front() == kStressMark || line.front() == kSyllableMark)) line.remove_prefix(1);
    return line;
}

// Word-final r2 and s2 linked to a next word starting with a vowel: "mar azul", "mais alto".
void linkWords(std::vector<std::string>& list) {
    // m starts at 3 because it reads list[m - 2]. Before a marker line, list[m - 1] is the empty
    // line that closes the previous word and list[m - 2] is that word's last phoneme; m + 1 < size
    // guarantees a next line.
    for (size_t m = 3; m + 1 < list.size(); ++m) {
        if (list[m].empty() || list[m].front() != ';') continue;
        std::string_view next = phonemeName(list[m + 1]);
        if (next.empty() || !isIn(next.front(), "aeiouwy")) continue;
        std::string& last = list[m - 2];
        // The count of leading stress and syllable marks, which are kept when the name is
        // rewritten.
        size_t marks = last.size() - phonemeName(last).size();
        std::string_view name = phonemeName(last);
        if (name == "r2") last = last.substr(0, marks) + "r";
        else if (name == "s2") last = last.substr(0, marks) + "z";
    }
}

}  // namespace

bool isFunctionWord(std::string_view w) {
    // This also makes the empty word a function word.
    if (w.size() <= 2) return true;
    for (std::string_view f : {"POR", "DAS", "DOS", "COM", "N\xC3O", "SIM"})
        if (w == f) return true;
    return false;
}

std::vector<std::string> translateWord(std::string_view word, int stress, const FrontEndRules& rules) {
    std::vector<std::string> lines;
    std::string current;
    // A stress below 1 counts as already marked, so no mark is ever written.
    bool marked = stress < 1;
    size_t p = 0;  // 0-based; the rule's place is p + 1
    while (p < word.size()) {
        const LetterRule* rule = rules.selectRule(word, p);
        if (!rule) {
            ++p;
            continue;
        }
        for (char c : rule->phonemes) {
            // Example: stress 2 in "CASA". The rule at p 0 is place 1 and gets no mark; the first
            // phoneme written by a rule at place 2 or later gets ">".
            if (!marked && static_cast<int>(p) + 1 >= stress) {
                current += kStressMark;
                marked = true;
            }
            // '&' inside a rule's phonemes splits its output into several lines.
            if (c == '&') lines.push_back(std::exchange(current, {}));
            else current += c;
        }
        // A rule with no phonemes writes nothing but still consumes its match.
        if (!rule->phonemes.empty()) lines.push_back(std::exchange(current, {}));
        p += rule->match.size();
    }
    lines.push_back(current);
    return lines;
}

std::vector<std::string> buildPhonemeList(const std::vector<std::string>& codedTokens, const FrontEndRules& rules) {
    std::vector<std::string> list;
    for (const std::string& token : codedTokens) {
        list.push_back(";" + token);
        // A token no longer than the code prefix has no word and gives the "__" pause.
        std::string w = token.size() > kCodedPrefix ? upperCase(std::string_view(token).substr(kCodedPrefix)) : "";
        if (w.empty()) {
            list.emplace_back("__");
            list.emplace_back();
        } else if (isPauseSign(w.front())) {
            if (w.front() != ' ') list.push_back(std::string("_") + w.front());
        } else {
            // Exceptions replace the word before its stress is found, so the stress is taken from
            // the replaced spelling.
            w = rules.exceptions().replace(w);
            int stress = isFunctionWord(w) ? 0 : wordStress(w);
            for (std::string& line : translateWord(w, stress, rules)) list.push_back(std::move(line));
        }
    }
    // The closing "__" makes sure the last marker line still has a next line for linkWords.
    list.emplace_back("__");
    linkWords(list);
    return list;
}

}  // namespace oralix::frontend
