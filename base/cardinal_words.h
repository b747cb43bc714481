// Whole numbers as Portuguese words, with the words themselves supplied by the caller: the
// speech layer says them with its recordings' plain spellings, the text front end with accents.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace oralix {

struct CardinalWordTable {
    std::array<std::string_view, 10> units;     // zero … nove
    std::array<std::string_view, 10> teens;     // dez … dezenove
    std::array<std::string_view, 10> tens;      // 0 and 1 unused; vinte … noventa
    std::array<std::string_view, 10> hundreds;  // 0 unused; cento … novecentos
    std::string_view hundredExactly;            // cem
    // Group 0 (trillions) to group 4 (units), each ending in a blank; group 4 has none.
    std::array<std::string_view, 5> scaleOne;
    std::array<std::string_view, 5> scaleMany;
};

// The words of the last 15 decimal digits of n, in five groups of three joined by their scale
// words; "e " before the last group said when an earlier one was said ("mil e duzentos e
// trinta e quatro"); "um mil" said "mil", "um milhão" kept. 0 gives the unit word for zero.
std::string cardinalWords(uint64_t n, const CardinalWordTable& words);

}  // namespace oralix
