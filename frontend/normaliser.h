// The first stage of the Portuguese text front end: one utterance of raw Windows-1252 text
// rewritten so that the later stages see only words and a few pause signs. Numbers become
// words, known abbreviations are expanded, words of consonants only are spelled, and every
// other symbol is replaced by its spoken name.
#pragma once

#include <string>
#include <string_view>

#include "frontend/abbreviations.h"

namespace oralix::frontend {

std::string normaliseText(std::string_view text, const AbbreviationTable& abbreviations);

}  // namespace oralix::frontend
