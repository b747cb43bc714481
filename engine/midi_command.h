// The handler of MIDI: the MIDI output opened (INICIA) and closed (TERMINA), every note silenced
// (PANE), notes started (NL) and stopped (ND) and instruments chosen (TT) on channels 1-16.
#pragma once

#include <string_view>

namespace oralix {

class System;

bool cmdMidi(System& sys, std::string_view rest, int arg);

}  // namespace oralix
