// The looping square-wave tone of the console's feedback sounds (braille mode changes): an
// in-memory 8-bit mono 11,025 Hz wave that ends on a whole period, so it loops without a click.
#pragma once

#include <string>

namespace oralix {

// The wave file bytes (44-byte header and samples) of a tone of `hertz`; empty for a
// frequency of 0 or below, which has no period.
std::string buildToneWave(int hertz);

}  // namespace oralix
