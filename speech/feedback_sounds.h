// The two short feedback sounds as in-memory waves (11,025 Hz, 8 bits, mono): the tick that
// replaces a symbol repeated over and over, and the edge tone of a refused action.
#pragma once

#include <cstdint>
#include <string>

namespace oralix {

// Header and 256 samples: 64 of noise (128 + 0…59, drawn from the seed), then 192 of silence.
std::string buildTickWave(uint32_t seed);
// Header and 512 samples of a 1378 Hz tone, the last one silence.
std::string buildEdgeWave();

}  // namespace oralix
