// The full path of this executable on Windows, as Windows gives it (UTF-16).
#pragma once

#include <string>

namespace oralix {

// Empty when Windows cannot say it.
std::wstring executablePath();

}  // namespace oralix
