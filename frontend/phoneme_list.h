// The letter-to-sound stage of the front end: the keyed tokens of one utterance become the
// phoneme list, one line per phoneme, with marker lines carrying each token's intonation code
// to the prosody stage.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frontend/letter_rules.h"

namespace oralix::frontend {

// The marks a phoneme line may begin with: its stress, and the start of a syllable ("¨").
inline constexpr char kStressMark = '>';
inline constexpr char kSyllableMark = '\xA8';

// The words never stressed: every word of at most two characters, and POR DAS DOS COM NÃO SIM.
bool isFunctionWord(std::string_view upperWord);

// The phoneme lines of one upper-cased word, ending with an empty line. `stress` is the 1-based
// place of its stressed letter (no mark when below 1): the first phoneme a rule starting at or
// after it writes is preceded by ">". A character no rule fits gives nothing.
std::vector<std::string> translateWord(std::string_view upperWord, int stress, const FrontEndRules& rules);

// Coded token lines ("555|CASA") to the phoneme list lines:
// - each token starts with its marker line, ";" and the token line ("555|CASA" gives ";555|CASA");
// - an empty token gives "__" and an empty line; a token starting with a pause sign gives its
//   pause line ("_," for a comma; nothing for a blank);
// - a word goes through the exceptions, is stressed (unless a function word) and translated;
// - the list ends with "__". A word's last r2 or s2 becomes r or z when the next token starts
//   with a vowel or glide phoneme (a e i o u w y).
std::vector<std::string> buildPhonemeList(const std::vector<std::string>& codedTokens, const FrontEndRules& rules);

}  // namespace oralix::frontend
