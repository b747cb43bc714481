// The marker structure of a JPEG file, walked before the file goes to a decoder: its picture
// size (from the frame header, so that a picture too large is refused before anything is
// allocated) and whether the file is whole. A decoder that pads a file cut short with grey
// and calls it a picture is never handed one.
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
