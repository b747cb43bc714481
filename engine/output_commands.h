// The handler of ESCREVE: text written on the console and spoken, or written to a channel.
#pragma once

#include <string_view>

namespace oralix {

class System;

bool cmdEscreve(System& sys, std::string_view rest, int arg);

}  // namespace oralix
