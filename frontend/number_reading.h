// Numbers read as Portuguese words by the text front end: cardinals up to 15 digits and
// ordinals of either gender.
#pragma once

#include <cstdint>
#include <string>

namespace oralix::frontend {

// "doze", "cento e um", "mil e duzentos e trinta e quatro", "dois mil " (a scale word keeps
// the blank after it). Only the last 15 decimal digits of v are read.
std::string numberToWords(uint64_t v);

enum class Gender { Masculine, Feminine };

// "primeiro", "vigésima primeira"; 0 gives "zero" and 2000 or more the cardinal words.
std::string ordinalWords(uint64_t v, Gender gender);

}  // namespace oralix::frontend
