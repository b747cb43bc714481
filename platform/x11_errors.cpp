// One X error handler for the program's connections: errors are counted per connection, never
// fatal. The table is process-wide because Xlib's handler is, and takes no context of its own.
#include "platform/x11_errors.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <map>
#include <mutex>

namespace oralix {

namespace {

struct Connection {
    uint64_t errors = 0;
    bool lost = false;
};

struct ErrorTable {
    std::mutex mutex;
    std::map<::Display*, Connection> connections;  // those opened here
    XErrorHandler previous = nullptr;
    XIOErrorHandler previousIo = nullptr;
    bool installed = false;
};

ErrorTable& table() {
    static ErrorTable t;
    return t;
}

// Called by Xlib on the thread that reads the failing connection's replies.
int countError(::Display* d, XErrorEvent* e) {
    ErrorTable& t = table();
    XErrorHandler previous = nullptr;
    {
        std::lock_guard lock(t.mutex);
        auto found = t.connections.find(d);
        if (found != t.connections.end()) {
            ++found->second.errors;
            return 0;
        }
        previous = t.previous;
    }
    return previous ? previous(d, e) : 0;
}

// A broken connection of ours is marked lost, without the line Xlib would write about it.
int connectionBroke(::Display* d) {
    ErrorTable& t = table();
    XIOErrorHandler previous = nullptr;
    {
        std::lock_guard lock(t.mutex);
        auto found = t.connections.find(d);
        if (found != t.connections.end()) {
            found->second.lost = true;
            return 0;
        }
        previous = t.previousIo;
    }
    return previous ? previous(d) : 0;
}

// Called instead of ending the program once Xlib has given a connection of ours up.
void keepRunning(::Display*, void*) {}

uint64_t errorCount(::Display* d) {
    ErrorTable& t = table();
    std::lock_guard lock(t.mutex);
    auto found = t.connections.find(d);
    return found == t.connections.end() ? 0 : found->second.errors;
}

}  // namespace

_XDisplay* openX11Display() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return nullptr;
    ::Display* d = XOpenDisplay(name);
    if (!d) return nullptr;
    XSetIOErrorExitHandler(d, keepRunning, nullptr);
    ErrorTable& t = table();
    std::lock_guard lock(t.mutex);
    t.connections[d] = Connection{};
    if (!t.installed) {
        t.installed = true;
        t.previous = XSetErrorHandler(countError);
        t.previousIo = XSetIOErrorHandler(connectionBroke);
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
        t.connections.erase(display);
    }
    XCloseDisplay(display);
}

bool x11ConnectionLost(_XDisplay* display) {
    ErrorTable& t = table();
    std::lock_guard lock(t.mutex);
    auto found = t.connections.find(display);
    return found != t.connections.end() && found->second.lost;
}

X11ErrorWatch::X11ErrorWatch(_XDisplay* display) : display_(display), before_(errorCount(display)) {}

bool X11ErrorWatch::failed() {
    XSync(display_, False);
    return errorCount(display_) != before_ || x11ConnectionLost(display_);
}

}  // namespace oralix
