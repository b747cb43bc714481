// The network command family: INTERNET, CONECTA, ATIVASSL, SERVE, OBSERVA, IP and HTTP. A
// connection lives on a channel #0-#9, where ESCREVE #n and LE #n send and receive its lines.
#pragma once

#include <string_view>

namespace oralix {

class System;

bool cmdInternet(System& sys, std::string_view rest, int arg);
bool cmdConecta(System& sys, std::string_view rest, int arg);
bool cmdAtivassl(System& sys, std::string_view rest, int arg);
bool cmdServe(System& sys, std::string_view rest, int arg);
bool cmdObserva(System& sys, std::string_view rest, int arg);
bool cmdIp(System& sys, std::string_view rest, int arg);
bool cmdHttp(System& sys, std::string_view rest, int arg);

}  // namespace oralix
