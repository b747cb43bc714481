// The program's X connections and their errors. Xlib has one error handler for the whole
// process, and its default one ends the program; the handler installed here, once, by the first
// connection opened through openX11Display, counts each of those connections' errors instead,
// for the code that made the requests to check. Errors of other connections (the window front
// end's) still go to the handler that was in place before. A connection of ours that breaks (the
// server went away) does not end the program either: it is marked lost, and Xlib's calls on it
// return at once from then on.
#pragma once

#include <cstdint>

struct _XDisplay;  // Xlib's Display

namespace oralix {

// Opens the display named by $DISPLAY; nullptr when it is not set or cannot be reached.
_XDisplay* openX11Display();
// Closes a connection opened by openX11Display (nullptr: nothing) and forgets its errors.
void closeX11Display(_XDisplay* display);
// True once the connection broke.
bool x11ConnectionLost(_XDisplay* display);

// The errors of one connection from its construction on.
class X11ErrorWatch {
public:
    explicit X11ErrorWatch(_XDisplay* display);
    // Waits until the server has handled every request sent so far (XSync), then says whether
    // any of them failed since the watch began (or the connection broke).
    bool failed();

private:
    _XDisplay* display_;
    uint64_t before_;
};

}  // namespace oralix
