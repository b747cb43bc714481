// Text input and speech commands: LE (lines, keys, edited fields, passwords, channel lines),
// FALA, SOLETRA, BIPA and FALAHORA.
#pragma once

#include <string_view>

namespace oralix {

class System;

bool cmdLe(System& sys, std::string_view rest, int arg);
bool cmdFala(System& sys, std::string_view rest, int arg);
bool cmdSoletra(System& sys, std::string_view rest, int arg);
bool cmdBipa(System& sys, std::string_view rest, int arg);
bool cmdFalahora(System& sys, std::string_view rest, int arg);

}  // namespace oralix
