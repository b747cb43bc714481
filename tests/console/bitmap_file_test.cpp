// Bitmap files: the pictures that decode and the files that are refused.
#include <gtest/gtest.h>

#include <string>

#include "console/bitmap_file.h"
#include "tests/support/test_pictures.h"

namespace oralix {
namespace {

using testing::bmpFile;
using testing::putLe32;

TEST(BitmapFile, DecodesDepthsBottomUp) {
    Bitmap b;
    // 24 bits, 2 x 2: rows of 6 bytes padded to 8; the first stored row is the bottom one.
    std::string pixels = std::string("\x00\x00\xFF" "\x00\xFF\x00" "\0\0", 8) + std::string("\xFF\x00\x00" "\xFF\xFF\xFF" "\0\0", 8);
    ASSERT_TRUE(decodeBitmap(bmpFile(2, 2, 24, "", pixels), b));
    EXPECT_EQ(b.width, 2);
    EXPECT_EQ(b.pixels[0], (Rgb{0, 0, 255}));    // top left: the second stored row
    EXPECT_EQ(b.pixels[1], (Rgb{255, 255, 255}));
    EXPECT_EQ(b.pixels[2], (Rgb{255, 0, 0}));    // bottom left
    EXPECT_EQ(b.pixels[3], (Rgb{0, 255, 0}));

    // 1 bit, 3 x 1 with a two-colour palette: bits 1 0 1.
    std::string palette = std::string("\0\0\0\0", 4) + std::string("\x00\xFF\xFF\x00", 4);
    ASSERT_TRUE(decodeBitmap(bmpFile(3, 1, 1, palette, std::string("\xA0\0\0\0", 4)), b));
    EXPECT_EQ(b.pixels[0], (Rgb{255, 255, 0}));
    EXPECT_EQ(b.pixels[1], (Rgb{0, 0, 0}));
    EXPECT_EQ(b.pixels[2], (Rgb{255, 255, 0}));

    // 8 bits with a palette of one colour.
    ASSERT_TRUE(decodeBitmap(bmpFile(1, 1, 8, std::string("\x10\x20\x30\0", 4), std::string(4, '\0')), b));
    EXPECT_EQ(b.pixels[0], (Rgb{0x30, 0x20, 0x10}));
}

TEST(BitmapFile, RefusesWhatIsNotAnUncompressedBitmap) {
    std::string good = bmpFile(2, 2, 24, "", std::string(16, '\0'));
    Bitmap b;
    ASSERT_TRUE(decodeBitmap(good, b));
    std::string coreHeader = good;
    putLe32(coreHeader, 14, 12);
    std::string topDown = good;
    putLe32(topDown, 22, static_cast<uint32_t>(-2));
    std::string compressed = good;
    putLe32(compressed, 30, 1);
    std::string offsetPastEnd = good;
    putLe32(offsetPastEnd, 10, 1000000);
    for (const std::string& f : {coreHeader, topDown, compressed, offsetPastEnd, good.substr(0, good.size() - 1),
                                 good.substr(0, 30), std::string("not a picture"), std::string()})
        EXPECT_FALSE(decodeBitmap(f, b)) << f.size();
}

// The reason IMAGEM reports for each kind of file refused; a header claiming more pixels than
// the console takes is refused before any of them is read.
TEST(BitmapFile, RefusalsSayWhy) {
    std::string good = bmpFile(2, 2, 24, "", std::string(16, '\0'));
    std::string compressed = good;
    putLe32(compressed, 30, 1);
    std::string huge = bmpFile(65535, 65535, 1, std::string(8, '\0'), "");
    struct Case {
        std::string file;
        std::string_view why;
    } cases[] = {
        {good.substr(0, good.size() - 1), "BMP truncado"},
        {good.substr(0, 40), "BMP truncado"},
        {bmpFile(4, 4, 8, std::string(12, '\0'), std::string(16, '\0')).substr(0, 60), "BMP truncado"},
        {"\xFF\xD8\xFF\xE0 a JPEG", "n\xE3o \xE9 um arquivo BMP"},
        {compressed, "BMP comprimido, sem suporte"},
        {bmpFile(2, 2, 2, "", std::string(8, '\0')), "BMP de 2 bits por pixel, sem suporte"},
        {huge, "imagem grande demais"},
    };
    for (const Case& c : cases) {
        Bitmap b;
        std::string why;
        EXPECT_FALSE(decodeBitmap(c.file, b, &why)) << c.why;
        EXPECT_EQ(why, c.why);
    }
}

}  // namespace
}  // namespace oralix
