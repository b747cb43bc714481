// The folder of this executable.
#pragma once

#include <string>

namespace oralix {

// The folder of the running program file (no trailing slash); empty when it cannot be found.
std::string programFolder();

}  // namespace oralix
