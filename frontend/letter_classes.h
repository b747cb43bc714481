// The classes of Windows-1252 characters the letter-to-sound rules and the stress scan test.
#pragma once

#include <string_view>

namespace oralix::frontend {

inline bool isIn(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

// A E I O U and the accented vowels, in either case.
inline bool isVowel(char c) {
    return isIn(c, "AEIOUaeiou\xC0\xC1\xC2\xC3\xC9\xCA\xCC\xCD\xD3\xD4\xD5\xD9\xDA\xDC"
                   "\xE0\xE1\xE2\xE3\xE9\xEA\xEC\xED\xF3\xF4\xF5\xF9\xFA\xFC");
}
// A O and their acute and circumflex forms.
inline bool isBackVowel(char c) { return isIn(c, "AOao\xC1\xC2\xD3\xD4\xE1\xE2\xF3\xF4"); }
// E I and their acute forms.
inline bool isFrontVowel(char c) { return isIn(c, "EIei\xC9\xCD\xE9\xED"); }
// B-Z other than the vowels, in either case, and C cedilla and N tilde.
inline bool isConsonant(char c) {
    bool letter = (c >= 'B' && c <= 'Z') || (c >= 'b' && c <= 'z');
    return (letter && !isVowel(c)) || isIn(c, "\xC7\xD1\xE7\xF1");
}
// The lower-case letters the stress scan takes for vowels: a e i o u w y and u diaeresis.
inline bool isStressVowel(char c) { return isIn(c, "aeiouwy\xFC"); }
// The lower-case vowels with an accent that places the stress (not u diaeresis).
inline bool isAccentedVowel(char c) { return isIn(c, "\xE0\xE1\xE2\xE3\xE9\xEA\xED\xF3\xF4\xF5\xFA"); }
// The signs that end a word in a token: a blank and ! ( ) , . : ; ?
inline bool isPauseSign(char c) { return isIn(c, " !(),.:;?"); }

// True when c is one of the given upper-case ASCII letters, in either case.
inline bool isLetterOf(char c, std::string_view upperLetters) {
    char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    return isIn(upper, upperLetters);
}

}  // namespace oralix::frontend
