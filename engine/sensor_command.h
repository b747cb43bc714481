// The handler of SENSOR: the number of the first closed switch of a 32-switch matrix wired to
// the parallel port.
#pragma once

#include <string_view>

namespace oralix {

class System;

// The message written and spoken when the port cannot be had (Windows-1252).
inline constexpr std::string_view kParallelPortMissing = "inpout32.dll n\xE3o dispon\xEDvel.";

bool cmdSensor(System& sys, std::string_view rest, int arg);

}  // namespace oralix
