// Uncompressed device-independent bitmap files (.bmp with a 40-byte information header), the
// one picture the console can lay over its text.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/display.h"

namespace oralix {

struct Bitmap {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;  // row by row from the top
};

// Decodes the bytes of a bitmap file. False for anything but an uncompressed bitmap of 1, 4, 8,
// 16, 24 or 32 bits per pixel with a 40-byte header, a height stored bottom-up, and all the
// pixel data its size calls for.
bool decodeBitmap(std::string_view file, Bitmap& out);

}  // namespace oralix
