// The handler of SOMA, SUBTRAI, MULTIPLICA and DIVIDE: 32-bit whole-number arithmetic on a
// variable.
#pragma once

#include <string_view>

namespace oralix {

class System;

// SOMA (arg 0), SUBTRAI (1), MULTIPLICA (2), DIVIDE (3).
bool cmdArithmetic(System& sys, std::string_view rest, int arg);

}  // namespace oralix
