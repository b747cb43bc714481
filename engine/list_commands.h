// The handler of LISTA: the 20 named lists of texts.
#pragma once

#include <string_view>

namespace oralix {

class System;

bool cmdLista(System& sys, std::string_view rest, int arg);

}  // namespace oralix
