// Uncompressed device-independent bitmap files (.bmp with a 40-byte information header), the
// one picture the console can lay over its text.
#pragma once

#include <string>
#include <string_view>

#include "platform/picture.h"

namespace oralix {

using Bitmap = Picture;

// Decodes the bytes of a bitmap file. False for anything but an uncompressed bitmap of 1, 4, 8,
// 16, 24 or 32 bits per pixel with a 40-byte header, a height stored bottom-up, all the pixel
// data its size calls for, and at most kMaxPicturePixels pixels; `why` (when given) then tells
// which (Windows-1252).
bool decodeBitmap(std::string_view file, Bitmap& out, std::string* why = nullptr);

}  // namespace oralix
