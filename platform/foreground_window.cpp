// Foreground window title over X11 and EWMH.
#include "platform/foreground_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>

namespace oralix {

namespace {

// A property's bytes, or nothing.
std::optional<std::string> property(Display* d, Window w, Atom name, Atom type) {
    // Asks for at most 1024 32-bit units of the property, of the wanted type; a failed request
    // returns before any data exists to free.
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, name, 0, 1024, False, type, &actual, &format, &count, &after, &data) != Success)
        return std::nullopt;
    std::optional<std::string> out;
    // A property the window lacks comes back with actual None, so the result stays empty rather
    // than an empty string.
    if (data && actual != None) {
        // Xlib hands format-32 items as C longs, so they take sizeof(long) bytes each; format 8 is
        // one byte per item. For example, one window id (count 1, format 32) is sizeof(long)
        // bytes.
        size_t bytes = count * static_cast<size_t>(format == 32 ? sizeof(long) : format / 8);
        out = std::string(reinterpret_cast<char*>(data), bytes);
    }
    if (data) XFree(data);
    return out;
}

// Xlib ignores the return value; swallowing errors such as a window closed mid-read keeps Xlib's
// default handler, which exits, from running.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

ForegroundWindow::~ForegroundWindow() {
    if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

bool ForegroundWindow::available() {
    // The display is opened only once: a failed attempt is not retried, so available() stays false
    // for this object's life.
    if (!tried_) {
        tried_ = true;
        const char* name = std::getenv("DISPLAY");
        if (name && *name) display_ = XOpenDisplay(name);
    }
    return display_ != nullptr;
}

std::optional<std::string> ForegroundWindow::title() {
    if (!available()) return std::nullopt;
    Display* d = static_cast<Display*>(display_);
    // A window that goes away between the two reads must not end the program.
    auto previous = XSetErrorHandler(ignoreErrors);
    std::string result;
    Atom active = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    auto id = property(d, DefaultRootWindow(d), active, XA_WINDOW);
    if (id && id->size() >= sizeof(long)) {
        // The active window's id is the first long of the root property's bytes.
        Window w = static_cast<Window>(*reinterpret_cast<const unsigned long*>(id->data()));
        if (w != None) {
            Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
            Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
            auto t = property(d, w, netName, utf8);
            // The UTF-8 _NET_WM_NAME is preferred; the Latin-1 WM_NAME is read only when it is
            // missing or empty.
            if (t && !t->empty()) {
                result = *t;
            } else if (auto latin = property(d, w, XA_WM_NAME, XA_STRING)) {
                // Latin-1 to UTF-8: a byte of 0x80 or above becomes two bytes, e.g. 0xE9 gives
                // 0xC3 0xA9.
                for (unsigned char c : *latin) {
                    if (c < 0x80) {
                        result += static_cast<char>(c);
                    } else {
                        result += static_cast<char>(0xC0 | (c >> 6));
                        result += static_cast<char>(0x80 | (c & 0x3F));
                    }
                }
            }
        }
    }
    // Makes errors from the requests above arrive while ignoreErrors is still installed, before
    // the previous handler comes back.
    XSync(d, False);
    XSetErrorHandler(previous);
    // Without an active window the result is an empty string, not nothing.
    return result;
}

}  // namespace oralix
