// JPEG pictures on Windows through the Imaging Component: colour and grey pictures within a
// JPEG's loss; files cut short (told as such, whatever the decoder makes of them), damaged or
// too large refused with the reason and nothing kept; the marker walk across fill bytes and
// restarts; and IMAGEM showing a JPEG through the real interpreter.
// (tests/platform/jpeg_picture_test.cpp stays Linux's: its tolerance is that of libjpeg-turbo's
// best quality without subsampling, which Wine's encoder does not offer.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/jpeg_picture.h"
#include "platform/win32/jpeg_structure.h"
#include "tests/support/script_run.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_pictures.h"

namespace oralix::testing {
namespace {

// Within the loss of a JPEG whose encoder may keep its defaults (Wine's: quality 75, chroma
// subsampled), away from the edges between colours.
bool wicJpegNear(Rgb a, Rgb b) { return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8; }

TEST(Win32Jpeg, DecodesColourAndGreyPictures) {
    // 32 x 16: the left half red, the right half blue.
    std::vector<Rgb> halves;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) halves.push_back(x < 16 ? Rgb{255, 0, 0} : Rgb{0, 0, 255});
    const std::string colour = jpegFile(32, 16, halves);
    ASSERT_FALSE(colour.empty()) << "WIC's JPEG encoder";
    Picture p;
    std::string why;
    ASSERT_TRUE(decodeJpeg(colour, p, why)) << why;
    EXPECT_EQ(p.width, 32);
    EXPECT_EQ(p.height, 16);
    ASSERT_EQ(p.pixels.size(), 512u);
    const Rgb red = p.pixels[2 * 32 + 3], blue = p.pixels[13 * 32 + 28];
    EXPECT_TRUE(wicJpegNear(red, {255, 0, 0})) << int(red.r) << "," << int(red.g) << "," << int(red.b);
    EXPECT_TRUE(wicJpegNear(blue, {0, 0, 255})) << int(blue.r) << "," << int(blue.g) << "," << int(blue.b);

    // A grey-scale JPEG (one channel): its levels as grey.
    std::vector<Rgb> levels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) levels.push_back(y < 8 ? Rgb{40, 0, 0} : Rgb{200, 0, 0});
    ASSERT_TRUE(decodeJpeg(jpegFile(16, 16, levels, true), p, why)) << why;
    ASSERT_EQ(p.pixels.size(), 256u);
    const Rgb dark = p.pixels[2 * 16 + 2], light = p.pixels[13 * 16 + 13];
    EXPECT_TRUE(dark.r == dark.g && dark.g == dark.b) << "grey stays grey";
    EXPECT_TRUE(wicJpegNear(dark, {40, 40, 40})) << int(dark.r);
    EXPECT_TRUE(wicJpegNear(light, {200, 200, 200})) << int(light.r);
}

TEST(Win32Jpeg, DamagedFilesCutShortAndTooLargeAreRefusedWithTheReason) {
    const std::string good = solidJpeg(32, 32, {0, 200, 0});
    ASSERT_GT(good.size(), 200u) << "WIC's JPEG encoder";
    // The frame header's size fields (after its marker 0xFFC0, length and precision) claiming
    // 60000 x 60000 pixels: refused before anything is allocated for it.
    std::string huge = good;
    const size_t frame = huge.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    huge.replace(frame + 5, 4, "\xEA\x60\xEA\x60");
    struct Case {
        std::string name, file, reason;
    } cases[] = {
        {"cut short", good.substr(0, good.size() * 2 / 3), "JPEG danificado (arquivo incompleto)"},
        {"without its end marker", good.substr(0, good.size() - 2), "JPEG danificado (arquivo incompleto)"},
        {"garbage after the start marker", "\xFF\xD8" + std::string(300, '\x5A'), "JPEG danificado (marcador inv\xE1lido)"},
        {"not a JPEG", "BM this is a bitmap", "JPEG danificado (n\xE3o \xE9 um arquivo JPEG)"},
        {"empty", "", "JPEG danificado (n\xE3o \xE9 um arquivo JPEG)"},
        {"too large", huge, "imagem grande demais (60000 x 60000 pixels)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p;
        std::string why;
        EXPECT_FALSE(decodeJpeg(c.file, p, why));
        EXPECT_EQ(why, c.reason);
        EXPECT_TRUE(p.pixels.empty()) << "nothing decoded is kept";
    }
}

TEST(Win32Jpeg, TheStructureWalkFindsTheSizeAcrossFillBytesAndRestarts) {
    JpegSize size;
    std::string why;
    const std::string good = solidJpeg(24, 10, {9, 9, 9});
    ASSERT_TRUE(readJpegStructure(good, size, why)) << why;
    EXPECT_EQ(size.width, 24);
    EXPECT_EQ(size.height, 10);
    // Fill bytes before a marker, and a restart marker, a stuffed 0xFF and fill bytes inside
    // a scan's data, are no damage.
    const std::string sof = std::string("\xFF\xC0\x00\x0B\x08\x00\x02\x00\x03\x01\x01\x11\x00", 13);
    const std::string sos = std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
    const std::string built = std::string("\xFF\xD8\xFF\xFF", 4) + sof + sos + std::string("\x12\xFF\x00\x34\xFF\xD0\x56\xFF\xFF\xFF\xD9", 11);
    ASSERT_TRUE(readJpegStructure(built, size, why)) << why;
    EXPECT_EQ(size.width, 3);
    EXPECT_EQ(size.height, 2);
    EXPECT_FALSE(readJpegStructure(std::string("\xFF\xD8", 2) + sos + std::string("\x12\xFF\xD9", 3), size, why));
    EXPECT_NE(why.find("antes do cabe\xE7" "alho"), std::string::npos) << why;
    EXPECT_FALSE(readJpegStructure(std::string("\xFF\xD8\xFF\xD9", 4), size, why));
    EXPECT_EQ(why, "nenhuma imagem no arquivo");
}

TEST(Win32Jpeg, ImagemShowsAJpegAndFailsOnADamagedOne) {
    TempHome home;
    const std::string jpeg = solidJpeg(8, 4, {0, 200, 0});
    TempHome::write(home.dir() / "b.jpg", jpeg);
    TempHome::write(home.dir() / "ruim.jpg", jpeg.substr(0, jpeg.size() / 2));
    ScriptRun r({2026, 12, 13, 0, 10, 30, 0, 0}, "", home.environment());
    ASSERT_TRUE(r.sys().drives.changeDir(home.dir().string()));
    ScriptResult res = r.run("imagem \"b.jpg\" 3 4");
    ASSERT_EQ(res.outcome, Outcome::NormalEnd) << res.cause;
    EXPECT_EQ(r.sys().console.pictureRecord(), "arquivo=b.jpg\nx=3\ny=4\nlargura=8\naltura=4\n");
    EXPECT_EQ(r.spoken(), std::vector<std::string>{"Imagem n\xC3\xA3o pode ser mostrada sem tela."});
    res = r.run("imagem \"ruim.jpg\"");
    EXPECT_EQ(res.outcome, Outcome::RunTimeError);
    EXPECT_NE(res.cause.find("JPEG danificado (arquivo incompleto): ruim.jpg"), std::string::npos) << res.cause;
    EXPECT_EQ(r.sys().console.pictureRecord(), "");
}

}  // namespace
}  // namespace oralix::testing
