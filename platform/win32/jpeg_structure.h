// The marker structure of a JPEG file, walked before the file goes to a decoder: its picture
// size (from the frame header, so that a picture too large is refused before anything is
// allocated) and whether the file is whole, so that a file cut short is refused as such
// whatever a decoder would make of it (some pad it with grey, Wine's answers a bare E_FAIL).
#pragma once

#include <string>
#include <string_view>

namespace oralix {

struct JpegSize {
    int width = 0, height = 0;
};

// The frame's size, when the file starts with a JPEG's start marker, every segment fits in it,
// a frame header comes before the first scan and the end marker follows the scans. False
// otherwise, with the reason in `why` (Windows-1252, without "JPEG danificado").
bool readJpegStructure(std::string_view file, JpegSize& size, std::string& why);

}  // namespace oralix
