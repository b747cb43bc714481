// The spoken name of one byte of Windows-1252 text ("vírgula" for ",", "arrôba" for "@").
#pragma once

#include <string_view>

namespace oralix::frontend {

// Empty for a byte without a name (controls, 127-160, 221-223, 253, 254).
std::string_view characterName(unsigned char byte);

}  // namespace oralix::frontend
