// The handlers of CRIABIN, ESCREVEBYTE, LEBYTE, GRAVABYTES, LIMPABYTES and FECHABIN: binary files
// built in the byte buffer.
#pragma once

#include <string_view>

namespace oralix {

class System;

bool cmdCriabin(System& sys, std::string_view rest, int arg);
bool cmdEscrevebyte(System& sys, std::string_view rest, int arg);
bool cmdLebyte(System& sys, std::string_view rest, int arg);
bool cmdGravabytes(System& sys, std::string_view rest, int arg);
bool cmdLimpabytes(System& sys, std::string_view rest, int arg);
bool cmdFechabin(System& sys, std::string_view rest, int arg);

}  // namespace oralix
