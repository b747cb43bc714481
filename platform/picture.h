// A picture as the console lays it over its text, whatever file it came from.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/display.h"

namespace oralix {

struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;  // row by row from the top
};

// The largest picture taken, in pixels (about 100 MB in memory): a file that claims more is
// refused before anything is allocated, so a damaged or hostile header cannot exhaust memory.
inline constexpr size_t kMaxPicturePixels = size_t{1} << 25;

}  // namespace oralix
