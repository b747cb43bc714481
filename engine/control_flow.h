// The handlers of the conditions and control flow: SE, SENÃO, FIM, ENQUANTO, REPETE, DESVIA,
// CHAMA, RETORNA and TERMINA.
#pragma once

#include <string_view>

namespace oralix {

class System;

bool cmdSe(System& sys, std::string_view rest, int arg);
bool cmdSenao(System& sys, std::string_view rest, int arg);
bool cmdFim(System& sys, std::string_view rest, int arg);
bool cmdEnquanto(System& sys, std::string_view rest, int arg);
bool cmdRepete(System& sys, std::string_view rest, int arg);
bool cmdDesvia(System& sys, std::string_view rest, int arg);
bool cmdChama(System& sys, std::string_view rest, int arg);
bool cmdRetorna(System& sys, std::string_view rest, int arg);
bool cmdTermina(System& sys, std::string_view rest, int arg);

}  // namespace oralix
