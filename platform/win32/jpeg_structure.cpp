// Walking a JPEG's markers: segments with a length, then the entropy-coded data of a scan, in
// which 0xFF is followed by a stuffed 0x00, a restart marker or the next marker.
#include "platform/win32/jpeg_structure.h"

#include <cstdint>

namespace oralix {

namespace {

constexpr unsigned char kStart = 0xD8, kEnd = 0xD9, kScan = 0xDA;

uint8_t byteAt(std::string_view file, size_t at) { return static_cast<uint8_t>(file[at]); }
unsigned big16(std::string_view file, size_t at) { return (unsigned{byteAt(file, at)} << 8) | byteAt(file, at + 1); }

// Start of frame: 0xC0 to 0xCF but for the Huffman tables (C4), the reserved C8 and the
// arithmetic conditioning (CC).
bool isFrameHeader(uint8_t marker) { return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC; }

// Markers without a length: TEM and the restarts.
bool standsAlone(uint8_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

// From `at` inside a scan's data: the position of the next marker's 0xFF, or npos at the end.
size_t endOfScanData(std::string_view file, size_t at) {
    for (; at + 1 < file.size(); ++at) {
        if (byteAt(file, at) != 0xFF) continue;
        uint8_t next = byteAt(file, at + 1);
        if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) ++at;
        else if (next != 0xFF) return at;
    }
    return std::string_view::npos;
}

bool refuse(std::string& why, const char* reason) {
    why = reason;
    return false;
}

}  // namespace

bool readJpegStructure(std::string_view file, JpegSize& size, std::string& why) {
    if (file.size() < 4 || byteAt(file, 0) != 0xFF || byteAt(file, 1) != kStart) return refuse(why, "n\xE3o \xE9 um arquivo JPEG");
    constexpr const char* kCut = "arquivo incompleto";
    bool frame = false;
    size_t at = 2;
    for (;;) {
        // Fill bytes may come before a marker.
        while (at < file.size() && byteAt(file, at) == 0xFF && at + 1 < file.size() && byteAt(file, at + 1) == 0xFF) ++at;
        if (at + 1 >= file.size()) return refuse(why, kCut);
        if (byteAt(file, at) != 0xFF) return refuse(why, "marcador inv\xE1lido");
        const uint8_t marker = byteAt(file, at + 1);
        at += 2;
        if (marker == kEnd) {
            if (!frame) return refuse(why, "nenhuma imagem no arquivo");
            return true;
        }
        if (standsAlone(marker)) continue;
        if (marker == kStart || marker == 0x00) return refuse(why, "marcador inv\xE1lido");
        if (at + 2 > file.size()) return refuse(why, kCut);
        const size_t length = big16(file, at);
        if (length < 2) return refuse(why, "segmento inv\xE1lido");
        if (at + length > file.size()) return refuse(why, kCut);
        if (isFrameHeader(marker)) {
            if (length < 8) return refuse(why, "cabe\xE7" "alho de quadro incompleto");
            size.height = static_cast<int>(big16(file, at + 3));
            size.width = static_cast<int>(big16(file, at + 5));
            if (size.width == 0 || size.height == 0) return refuse(why, "imagem sem tamanho");
            frame = true;
        }
        at += length;
        if (marker == kScan) {
            if (!frame) return refuse(why, "dados de imagem antes do cabe\xE7" "alho de quadro");
            at = endOfScanData(file, at);
            if (at == std::string_view::npos) return refuse(why, kCut);
        }
    }
}

}  // namespace oralix
