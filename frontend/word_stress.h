// Where a Portuguese word is stressed, from its spelling alone.
#pragma once

#include <string_view>

namespace oralix::frontend {

// The 1-based place of the stressed vowel of a word (Windows-1252, any case), 0 when it has
// none. The last accented vowel wins; otherwise the word is scanned from its end by its
// ending: casa 2, café 4, aqui 4, rua 2, homem 2, jardim 5, papai 4. The silent u of gue,
// gui, que, qui is passed over (dengue 2, aquilo 4), and a final "ns" is read as the final
// "m" it is the plural of (homens 2, jardins 5).
int wordStress(std::string_view word);

}  // namespace oralix::frontend
