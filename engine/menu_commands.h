// The handler of MENU: the menu widget from scripts.
#pragma once

#include <string_view>

namespace oralix {

class System;

bool cmdMenu(System& sys, std::string_view rest, int arg);

}  // namespace oralix
