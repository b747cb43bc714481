// Picture files made by tests: bitmap files written byte by byte, and JPEG files through
// libjpeg-turbo's encoder (through WIC's in the Windows build, which has no libjpeg-turbo).
#pragma once

#ifdef _WIN32
#include "tests/support/wic_jpeg.h"
#else
#include <turbojpeg.h>
#endif

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"

namespace oralix::testing {

inline void putLe32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A bitmap file of the given size and depth with the given palette and pixel bytes (rows stored
// bottom-up, each padded to 4 bytes by the caller).
inline std::string bmpFile(int width, int height, int bpp, const std::string& palette, const std::string& pixels) {
    std::string f(54, '\0');
    f[0] = 'B';
    f[1] = 'M';
    putLe32(f, 10, static_cast<uint32_t>(54 + palette.size()));
    putLe32(f, 14, 40);
    putLe32(f, 18, static_cast<uint32_t>(width));
    putLe32(f, 22, static_cast<uint32_t>(height));
    f[26] = 1;
    f[28] = static_cast<char>(bpp);
    putLe32(f, 46, static_cast<uint32_t>(palette.size() / 4));
    return f + palette + pixels;
}

// A 24-bit bitmap file of one colour.
inline std::string solidBmp(int width, int height, Rgb colour) {
    size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    std::string pixels;
    for (int y = 0; y < height; ++y) {
        std::string row(stride, '\0');
        for (int x = 0; x < width; ++x) {
            row[3 * static_cast<size_t>(x)] = static_cast<char>(colour.b);
            row[3 * static_cast<size_t>(x) + 1] = static_cast<char>(colour.g);
            row[3 * static_cast<size_t>(x) + 2] = static_cast<char>(colour.r);
        }
        pixels += row;
    }
    return bmpFile(width, height, 24, "", pixels);
}

// A JPEG file of the pixels (rows from the top), in colour (no chroma subsampling, so that
// colours keep their edges) or, with `grey`, of the pixels' red channel as one grey channel.
inline std::string jpegFile(int width, int height, const std::vector<Rgb>& pixels, bool grey = false) {
#ifdef _WIN32
    return wicJpegFile(width, height, pixels, grey);
#else
    std::vector<unsigned char> samples;
    for (const Rgb& p : pixels) {
        if (grey) {
            samples.push_back(p.r);
        } else {
            samples.insert(samples.end(), {p.r, p.g, p.b});
        }
    }
    tjhandle h = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    int channels = grey ? 1 : 3;
    int rc = tjCompress2(h, samples.data(), width, width * channels, height, grey ? TJPF_GRAY : TJPF_RGB, &out, &size,
                         grey ? TJSAMP_GRAY : TJSAMP_444, 100, 0);
    std::string file = rc == 0 ? std::string(reinterpret_cast<const char*>(out), size) : std::string();
    tjFree(out);
    tjDestroy(h);
    return file;
#endif
}

inline std::string solidJpeg(int width, int height, Rgb colour) {
    return jpegFile(width, height, std::vector<Rgb>(static_cast<size_t>(width) * static_cast<size_t>(height), colour));
}

}  // namespace oralix::testing
