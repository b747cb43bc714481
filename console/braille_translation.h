// Portuguese literary braille for the braille display: a line of Windows-1252 text becomes a
// string of the braille character set, one byte per cell (the display maps each byte to its
// dots). Numbers take the number sign and the letters a-j, capitals one or two capital signs,
// ordinals and fractions the lowered digits, symbols their braille sequences.
#pragma once

#include <string>
#include <string_view>

namespace oralix {

// The braille string of `text`. A bracket written as a plain symbol stays open across calls
// (one flag for the whole program, as a line may close what an earlier line opened); a closing
// bracket written as a plain symbol clears it. Single-threaded.
std::string translateToBraille(std::string_view text);

}  // namespace oralix
