// The front end's tests write their texts in UTF-8 and compare in the program's Windows-1252.
#pragma once

#include <string>

#include "base/cp1252.h"

namespace oralix::testing {

inline std::string feText(const char* utf8) { return utf8ToCp1252(utf8); }

}  // namespace oralix::testing
