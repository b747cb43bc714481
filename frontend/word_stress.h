// Where a Portuguese word is stressed, from its spelling alone.
#pragma once

#include <string_view>

namespace oralix::frontend {

// The 1-based place of the stressed vowel of a word (Windows-1252, any case), 0 when it has
// none. The last accented vowel wins; otherwise the word is scanned from its end by its
// ending: casa 2, café 4, aqui 4, rua 2, homem 2, jardim 5, papai 4. The silent u of gue,
// gui, que, qui is passed over (dengue 2, aquilo 4). Beyond the plain endings:
// - a final "ns" is read as the final "m" it is the plural of (homens 2, jardins 5);
// - an i between two vowels is a glide (ideia 3, praia 3, cuia 2), and only the vowel just
//   before a final i joins it (passeei 6, rodeais 5; a u before them is a glide: situei 5);
// - an i or u after a vowel that an l, m, n, r or z closes is a syllable of its own, the
//   stressed one (ainda 2, caindo 3, concluindo 7, rainha 3).
int wordStress(std::string_view word);

}  // namespace oralix::frontend
