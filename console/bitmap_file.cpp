// Decoding bitmap files.
#include "console/bitmap_file.h"

#include "base/little_endian.h"

namespace oralix {

namespace {
// Reads the little-endian 32-bit field at byte offset `at`; every call below comes after the
// length checks that cover its offset.
uint32_t u32(std::string_view f, size_t at) { return readLe32(f.data() + at); }
uint16_t u16(std::string_view f, size_t at) { return readLe16(f.data() + at); }

// Records the reason only when the caller asked for one, and always returns false so each
// rejection is a single return.
bool refuse(std::string* why, std::string_view reason) {
    if (why) why->assign(reason);
    return false;
}

constexpr std::string_view kTruncated = "BMP truncado";

}  // namespace

bool decodeBitmap(std::string_view f, Bitmap& out, std::string* why) {
    constexpr size_t kInfo = 14, kInfoSize = 40;
    if (f.size() < 2 || f.substr(0, 2) != "BM") return refuse(why, "n\xE3o \xE9 um arquivo BMP");
    // The 14-byte file header and the 40-byte information header must both be present, since the
    // colours-used field at offset 46 is the last one read.
    if (f.size() < kInfo + kInfoSize) return refuse(why, kTruncated);
    if (u32(f, 14) != kInfoSize) return refuse(why, "cabe\xE7" "alho de BMP sem suporte");
    uint32_t dataOffset = u32(f, 10);
    // Read as signed so that a negative height, meaning rows stored top to bottom, can be
    // recognised and refused.
    auto heightField = static_cast<int32_t>(u32(f, 22));
    int bpp = u16(f, 28);
    uint32_t compression = u32(f, 30);
    uint32_t coloursUsed = u32(f, 46);
    // Rows stored top to bottom (a negative height) and compressed data are not read.
    if (heightField < 0) return refuse(why, "BMP gravado de cima para baixo, sem suporte");
    if (compression != 0) return refuse(why, "BMP comprimido, sem suporte");
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return refuse(why, "BMP de " + std::to_string(bpp) + " bits por pixel, sem suporte");
    // Reached only with a non-negative height, so the low 16 bits of the height are its value
    // whenever it is below 65536.
    int width = u16(f, 18), height = u16(f, 22);  // the low 16 bits of each, as the console reads them
    if (width == 0 || height == 0) return refuse(why, "BMP sem pixels");
    // Multiplied as size_t so that even 65535 by 65535 cannot overflow before the limit is
    // compared.
    if (static_cast<size_t>(width) * static_cast<size_t>(height) > kMaxPicturePixels) return refuse(why, "imagem grande demais");

    std::vector<Rgb> palette;
    if (bpp <= 8) {
        // A palette of 0 colours means the full one of the depth.
        size_t count = coloursUsed == 0 || coloursUsed > (1u << bpp) ? (1u << bpp) : coloursUsed;
        if (f.size() < kInfo + kInfoSize + 4 * count) return refuse(why, kTruncated);
        for (size_t i = 0; i < count; ++i) {
            size_t at = kInfo + kInfoSize + 4 * i;
            // Each four-byte entry's first three bytes are taken in reverse order; the fourth is
            // skipped.
            palette.push_back({static_cast<uint8_t>(f[at + 2]), static_cast<uint8_t>(f[at + 1]), static_cast<uint8_t>(f[at])});
        }
    }
    // Rows are padded to a multiple of four bytes: 3 pixels at 24 bits give (72 + 31) / 32 * 4 =
    // 12 bytes.
    size_t stride = ((static_cast<size_t>(width) * static_cast<size_t>(bpp) + 31) / 32) * 4;
    size_t imageSize = static_cast<size_t>(height) * stride;
    // The offset is checked first so the subtraction cannot wrap.
    if (dataOffset > f.size() || f.size() - dataOffset < imageSize) return refuse(why, kTruncated);  // short pixel data

    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Rgb{0, 0, 0});
    for (int y = 0; y < height; ++y) {
        // Stored bottom-up.
        std::string_view row = f.substr(dataOffset + static_cast<size_t>(height - 1 - y) * stride, stride);
        for (int x = 0; x < width; ++x) {
            Rgb& px = out.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            auto byte = [&](size_t i) { return static_cast<uint8_t>(row[i]); };
            if (bpp <= 8) {
                size_t bit = static_cast<size_t>(x) * static_cast<size_t>(bpp);
                // Pixels sit in the high bits first: at 4 bits, x = 0 shifts by 4 and x = 1 by 0.
                int shift = 8 - bpp - static_cast<int>(bit % 8);
                size_t index = (byte(bit / 8) >> shift) & ((1u << bpp) - 1);
                // An index past a short palette leaves the pixel black.
                if (index < palette.size()) px = palette[index];
            } else if (bpp == 16) {
                uint16_t v = static_cast<uint16_t>(byte(2 * x) | byte(2 * x + 1) << 8);  // 5-5-5
                // Each 5-bit channel is scaled to 0-255: 31 gives 255 and 16 gives 131.
                px = {static_cast<uint8_t>(((v >> 10) & 31) * 255 / 31), static_cast<uint8_t>(((v >> 5) & 31) * 255 / 31),
                      static_cast<uint8_t>((v & 31) * 255 / 31)};
            } else {
                // At 32 bits the fourth byte of each pixel is skipped.
                size_t at = static_cast<size_t>(x) * static_cast<size_t>(bpp / 8);
                px = {byte(at + 2), byte(at + 1), byte(at)};
            }
        }
    }
    return true;
}

}  // namespace oralix
