// The handler of TRAZDAREDE: downloads a URL into a file, with the console and the keys of
// the running script.
#pragma once

#include <string_view>

namespace oralix {

class System;

bool cmdTrazDaRede(System& sys, std::string_view rest, int arg);

}  // namespace oralix
