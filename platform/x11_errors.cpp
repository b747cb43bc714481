// One X error handler for the program's connections: errors are counted per connection, never
// fatal. The table is process-wide because Xlib's handler is, and takes no context of its own.
#include "platform/x11_errors.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <map>
#include <mutex>

namespace oralix {

namespace {

struct ErrorTable {
    std::mutex mutex;
    std::map<Display*, uint64_t> errors;  // the connections opened here, and their error counts
    XErrorHandler previous = nullptr;
    bool installed = false;
};

ErrorTable& table() {
    static ErrorTable t;
    return t;
}

// Called by Xlib on the thread that reads the failing connection's replies.
int countError(Display* d, XErrorEvent* e) {
    ErrorTable& t = table();
    XErrorHandler previous = nullptr;
    {
        std::lock_guard lock(t.mutex);
        auto found = t.errors.find(d);
        if (found != t.errors.end()) {
            ++found->second;
            return 0;
        }
        previous = t.previous;
    }
    return previous ? previous(d, e) : 0;
}

uint64_t errorCount(Display* d) {
    ErrorTable& t = table();
    std::lock_guard lock(t.mutex);
    auto found = t.errors.find(d);
    return found == t.errors.end() ? 0 : found->second;
}

}  // namespace

_XDisplay* openX11Display() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return nullptr;
    Display* d = XOpenDisplay(name);
    if (!d) return nullptr;
    ErrorTable& t = table();
    std::lock_guard lock(t.mutex);
    t.errors[d] = 0;
    if (!t.installed) {
        t.installed = true;
        t.previous = XSetErrorHandler(countError);
    }
    return d;
}

void closeX11Display(_XDisplay* display) {
    if (!display) return;
    // The errors of requests still on their way are counted first; forgotten before the close,
    // the connection's address cannot be taken by a connection opened meanwhile on another thread.
    XSync(display, False);
    {
        ErrorTable& t = table();
        std::lock_guard lock(t.mutex);
        t.errors.erase(display);
    }
    XCloseDisplay(display);
}

X11ErrorWatch::X11ErrorWatch(_XDisplay* display) : display_(display), before_(errorCount(display)) {}

bool X11ErrorWatch::failed() {
    XSync(display_, False);
    return errorCount(display_) != before_;
}

}  // namespace oralix
