// JPEG files decoded for IMAGEM: colour and grey pictures, and damaged files refused with the
// decoder's reason instead of ending the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/jpeg_picture.h"
#include "tests/support/test_pictures.h"

namespace oralix {
namespace {

using testing::jpegFile;
using testing::solidJpeg;

// Within the loss of a JPEG at the best quality.
bool jpegNear(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) <= 4 && std::abs(a.g - b.g) <= 4 && std::abs(a.b - b.b) <= 4;
}

TEST(JpegPicture, DecodesColourAndGreyPictures) {
    // 16 x 8: the left half red, the right half blue.
    std::vector<Rgb> halves;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) halves.push_back(x < 8 ? Rgb{255, 0, 0} : Rgb{0, 0, 255});
    Picture p;
    std::string why;
    ASSERT_TRUE(decodeJpeg(jpegFile(16, 8, halves), p, why)) << why;
    EXPECT_EQ(p.width, 16);
    EXPECT_EQ(p.height, 8);
    ASSERT_EQ(p.pixels.size(), 128u);
    EXPECT_TRUE(jpegNear(p.pixels[0], {255, 0, 0}));
    EXPECT_TRUE(jpegNear(p.pixels[127], {0, 0, 255}));

    // A grey-scale JPEG (one channel): its levels as grey.
    std::vector<Rgb> levels;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) levels.push_back(y < 4 ? Rgb{40, 0, 0} : Rgb{200, 0, 0});
    ASSERT_TRUE(decodeJpeg(jpegFile(8, 8, levels, true), p, why)) << why;
    EXPECT_TRUE(jpegNear(p.pixels[0], {40, 40, 40}));
    EXPECT_TRUE(jpegNear(p.pixels[63], {200, 200, 200}));
}

TEST(JpegPicture, DamagedFilesAreRefusedWithTheReason) {
    std::string good = solidJpeg(32, 32, {0, 200, 0});
    ASSERT_GT(good.size(), 200u);
    // Size fields of the frame header (after its marker 0xFFC0, length, precision) claiming a
    // picture of 60000 x 60000: refused before anything is allocated for it.
    std::string huge = good;
    size_t frame = huge.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    huge.replace(frame + 5, 4, "\xEA\x60\xEA\x60");
    std::string scrambled = good;
    for (size_t i = good.size() / 2; i < good.size() - 2; ++i) scrambled[i] = static_cast<char>(0xFF);
    struct Case {
        std::string name, file, reasonStart;
    } cases[] = {
        {"truncated", good.substr(0, good.size() * 2 / 3), "JPEG danificado ("},
        {"header only", good.substr(0, 20), "JPEG danificado ("},
        {"scrambled data", scrambled, "JPEG danificado ("},
        {"not a JPEG", "BM this is a bitmap", "JPEG danificado ("},
        {"empty", "", "JPEG danificado ("},
        {"too large", huge, "imagem grande demais"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p;
        std::string why;
        EXPECT_FALSE(decodeJpeg(c.file, p, why));
        EXPECT_EQ(why.substr(0, c.reasonStart.size()), c.reasonStart) << why;
        EXPECT_GT(why.size(), c.reasonStart.size()) << "the decoder's own words follow";
        EXPECT_TRUE(p.pixels.empty()) << "nothing decoded is kept";
    }
}

}  // namespace
}  // namespace oralix
