// The user's regional settings as the environment gives them (LC_ALL, LC_NUMERIC, LANG).
#pragma once

#include <string>

namespace oralix {

// The decimal separator of the user's numbers (UTF-8), "." when nothing says otherwise.
std::string decimalSeparator();

}  // namespace oralix
