// The handler of DEBUG, which switches the dispatcher's trace of every line it runs.
#pragma once

#include <string_view>

namespace oralix {

class System;

bool cmdDebug(System& sys, std::string_view rest, int arg);

}  // namespace oralix
