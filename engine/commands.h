// The handlers of the command families, one source file per family.
#pragma once

#include <string_view>

namespace oralix {

class System;

// Dispatcher
bool cmdDebug(System& sys, std::string_view rest, int arg);
// Assignment and built-in values
bool cmdSeja(System& sys, std::string_view rest, int arg);
// Text output
bool cmdEscreve(System& sys, std::string_view rest, int arg);
// Screen, colours and title
bool cmdTela(System& sys, std::string_view rest, int arg);
bool cmdCor(System& sys, std::string_view rest, int arg);
bool cmdFundo(System& sys, std::string_view rest, int arg);
bool cmdTitulo(System& sys, std::string_view rest, int arg);
// Conditions and control flow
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
