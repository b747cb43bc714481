// The handler of MSAA: the accessibility monitor's hook, its events and the object at a screen
// point, and the last values read (name, role code and text, state, value, rectangle).
#pragma once

#include <string_view>

namespace oralix {

class System;

bool cmdMsaa(System& sys, std::string_view rest, int arg);

}  // namespace oralix
