// Bitmap files: the pictures that decode and the files that are refused.
#include <gtest/gtest.h>

#include <string>

#include "console/bitmap_file.h"

namespace oralix {
namespace {

void put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A bitmap file of the given size and depth with the given palette and pixel bytes.
std::string bmp(int width, int height, int bpp, const std::string& palette, const std::string& pixels) {
    std::string f(54, '\0');
    f[0] = 'B';
    f[1] = 'M';
    put32(f, 10, static_cast<uint32_t>(54 + palette.size()));
    put32(f, 14, 40);
    put32(f, 18, static_cast<uint32_t>(width));
    put32(f, 22, static_cast<uint32_t>(height));
    f[26] = 1;
    f[28] = static_cast<char>(bpp);
    put32(f, 46, static_cast<uint32_t>(palette.size() / 4));
    return f + palette + pixels;
}

TEST(BitmapFile, DecodesDepthsBottomUp) {
    Bitmap b;
    // 24 bits, 2 x 2: rows of 6 bytes padded to 8; the first stored row is the bottom one.
    std::string pixels = std::string("\x00\x00\xFF" "\x00\xFF\x00" "\0\0", 8) + std::string("\xFF\x00\x00" "\xFF\xFF\xFF" "\0\0", 8);
    ASSERT_TRUE(decodeBitmap(bmp(2, 2, 24, "", pixels), b));
    EXPECT_EQ(b.width, 2);
    EXPECT_EQ(b.pixels[0], (Rgb{0, 0, 255}));    // top left: the second stored row
    EXPECT_EQ(b.pixels[1], (Rgb{255, 255, 255}));
    EXPECT_EQ(b.pixels[2], (Rgb{255, 0, 0}));    // bottom left
    EXPECT_EQ(b.pixels[3], (Rgb{0, 255, 0}));

    // 1 bit, 3 x 1 with a two-colour palette: bits 1 0 1.
    std::string palette = std::string("\0\0\0\0", 4) + std::string("\x00\xFF\xFF\x00", 4);
    ASSERT_TRUE(decodeBitmap(bmp(3, 1, 1, palette, std::string("\xA0\0\0\0", 4)), b));
    EXPECT_EQ(b.pixels[0], (Rgb{255, 255, 0}));
    EXPECT_EQ(b.pixels[1], (Rgb{0, 0, 0}));
    EXPECT_EQ(b.pixels[2], (Rgb{255, 255, 0}));

    // 8 bits with a palette of one colour.
    ASSERT_TRUE(decodeBitmap(bmp(1, 1, 8, std::string("\x10\x20\x30\0", 4), std::string(4, '\0')), b));
    EXPECT_EQ(b.pixels[0], (Rgb{0x30, 0x20, 0x10}));
}

TEST(BitmapFile, RefusesWhatIsNotAnUncompressedBitmap) {
    std::string good = bmp(2, 2, 24, "", std::string(16, '\0'));
    Bitmap b;
    ASSERT_TRUE(decodeBitmap(good, b));
    std::string coreHeader = good;
    put32(coreHeader, 14, 12);
    std::string topDown = good;
    put32(topDown, 22, static_cast<uint32_t>(-2));
    std::string compressed = good;
    put32(compressed, 30, 1);
    std::string offsetPastEnd = good;
    put32(offsetPastEnd, 10, 1000000);
    for (const std::string& f : {coreHeader, topDown, compressed, offsetPastEnd, good.substr(0, good.size() - 1),
                                 good.substr(0, 30), std::string("not a picture"), std::string()})
        EXPECT_FALSE(decodeBitmap(f, b)) << f.size();
}

}  // namespace
}  // namespace oralix
