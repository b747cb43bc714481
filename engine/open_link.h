// Opening the link or file a user points at (F12 in the line editor): with the program the
// settings name for web addresses (PROG.HTM) or for the file's extension (PROG.ext), else with
// the desktop's opener; programs (.exe, .com) run themselves.
#pragma once

#include <string_view>

namespace oralix {

class System;

// Waits for silence before and after starting the opener; the opened program runs on its own.
void openLink(System& sys, std::string_view text);

}  // namespace oralix
