// Reading the colours a window shows on a test's X server: counting the pixels of a colour in a
// rectangle, and waiting until enough of them appear.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

namespace oralix::testing {

// Pixels of the colour (0xRRGGBB) in the rectangle [x0, x1) x [y0, y1) of the window, and all
// pixels read.
struct PixelCount {
    int matching = 0;
    int total = 0;
};
inline PixelCount countColour(::Display* d, ::Window w, int x0, int y0, int x1, int y1, unsigned long colour) {
    PixelCount c;
    XImage* image = XGetImage(d, w, x0, y0, static_cast<unsigned>(x1 - x0), static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
    if (!image) return c;
    for (int y = 0; y < y1 - y0; ++y)
        for (int x = 0; x < x1 - x0; ++x) {
            ++c.total;
            if ((XGetPixel(image, x, y) & 0xFFFFFF) == colour) ++c.matching;
        }
    XDestroyImage(image);
    return c;
}

// Polls until at least `least` pixels of the rectangle have the colour, or ten seconds pass.
inline bool waitForPixels(::Display* d, ::Window w, int x0, int y0, int x1, int y1, unsigned long colour, int least) {
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10); std::chrono::steady_clock::now() < end;) {
        if (countColour(d, w, x0, y0, x1, y1, colour).matching >= least) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // polling for a condition
    }
    return false;
}

}  // namespace oralix::testing
