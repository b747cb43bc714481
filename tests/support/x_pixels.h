// Reading the colours a window shows on a test's X server: counting the pixels of a colour in a
// rectangle, and waiting until enough of them appear.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

namespace oralix::testing {

// True when each channel of the two colours (0xRRGGBB) differs by at most `tolerance`.
inline bool coloursNear(unsigned long a, unsigned long b, int tolerance) {
    for (int shift : {0, 8, 16}) {
        int d = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
        if (d > tolerance || -d > tolerance) return false;
    }
    return true;
}

// Pixels of the colour (0xRRGGBB; each channel within `tolerance`, for pictures a lossy file
// brought) in the rectangle [x0, x1) x [y0, y1) of the window, and all pixels read.
struct PixelCount {
    int matching = 0;
    int total = 0;
};
inline PixelCount countColour(::Display* d, ::Window w, int x0, int y0, int x1, int y1, unsigned long colour, int tolerance = 0) {
    PixelCount c;
    XImage* image = XGetImage(d, w, x0, y0, static_cast<unsigned>(x1 - x0), static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
    if (!image) return c;
    for (int y = 0; y < y1 - y0; ++y)
        for (int x = 0; x < x1 - x0; ++x) {
            ++c.total;
            if (coloursNear(XGetPixel(image, x, y) & 0xFFFFFF, colour, tolerance)) ++c.matching;
        }
    XDestroyImage(image);
    return c;
}

// Polls until at least `least` pixels of the rectangle have the colour, or ten seconds pass.
inline bool waitForPixels(::Display* d, ::Window w, int x0, int y0, int x1, int y1, unsigned long colour, int least,
                          int tolerance = 0) {
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10); std::chrono::steady_clock::now() < end;) {
        if (countColour(d, w, x0, y0, x1, y1, colour, tolerance).matching >= least) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // polling for a condition
    }
    return false;
}

}  // namespace oralix::testing
