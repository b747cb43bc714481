// The handlers of MENU (the menu widget from scripts) and LISTA (the 20 named lists).
#pragma once

#include <string_view>

namespace oralix {

class System;

bool cmdMenu(System& sys, std::string_view rest, int arg);
bool cmdLista(System& sys, std::string_view rest, int arg);

}  // namespace oralix
