// The user's regional settings, from the locale name the environment gives (Environment).
#pragma once

#include <string>

namespace oralix {

// The decimal separator (UTF-8) of numbers in the named locale ("pt_BR.UTF-8"), "." when
// nothing says otherwise.
std::string decimalSeparator(const std::string& localeName);

}  // namespace oralix
