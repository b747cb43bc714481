// The handlers of the process and system commands: starting programs, the child with redirected
// streams, waiting and tones.
#pragma once

#include <string_view>

namespace oralix {

class System;

bool cmdExecuta(System& sys, std::string_view rest, int arg);
bool cmdExisteprog(System& sys, std::string_view rest, int arg);
bool cmdCmd(System& sys, std::string_view rest, int arg);
bool cmdEnviacmd(System& sys, std::string_view rest, int arg);
bool cmdEspera(System& sys, std::string_view rest, int arg);
bool cmdAlarme(System& sys, std::string_view rest, int arg);

// The settling delay after a program started in view has ended: the setting
// TEMPOESPERAPROGVOLTAR of section ORALIX, 0-1000 ms, else 1000.
int settlingDelayMs(System& sys);
// The program and its parameters in the value of EXECUTA: a leading quoted program, or the
// text before the first blank; the parameters hold at most 999 characters.
void splitProgramValue(std::string_view value, std::string& program, std::string& params);

}  // namespace oralix
