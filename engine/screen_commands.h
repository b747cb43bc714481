// The handlers of TELA, COR, FUNDO and TITULO: the console window's screen, colours and title.
#pragma once

#include <string_view>

namespace oralix {

class System;

bool cmdTela(System& sys, std::string_view rest, int arg);
bool cmdCor(System& sys, std::string_view rest, int arg);
bool cmdFundo(System& sys, std::string_view rest, int arg);
bool cmdTitulo(System& sys, std::string_view rest, int arg);

}  // namespace oralix
