// A fixed, seeded sample of a word list, the same on every platform and compiler: the measuring
// tools draw their words through it so that a figure can be reproduced anywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace oralix {

// `count` of the list's non-empty lines (a final CR dropped), chosen by selection sampling with
// a splitmix64 generator started at `seed`, returned in list order. Every line when the list
// has no more than `count`.
std::vector<std::string> sampleWords(std::string_view list, size_t count, uint64_t seed);

}  // namespace oralix
