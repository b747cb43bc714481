// The handler of SEJA: a variable given a value, a built-in value or a function's result.
#pragma once

#include <string_view>

namespace oralix {

class System;

bool cmdSeja(System& sys, std::string_view rest, int arg);

}  // namespace oralix
