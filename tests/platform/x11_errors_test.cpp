// The program's X error handler on a private X server: a failing request is seen by a watch on
// its own connection only, and ends nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/x11_errors.h"
#include "tests/support/x_server.h"

// After the test headers: Xlib's macros (None) clash with names in them.
#include <X11/Xlib.h>

namespace oralix::testing {
namespace {

TEST(X11Errors, AFailingRequestIsSeenOnItsOwnConnectionOnly) {
    PrivateXServer server;
    ASSERT_FALSE(server.display().empty());
    std::optional<std::string> saved;
    if (const char* d = std::getenv("DISPLAY")) saved = d;
    setenv("DISPLAY", server.display().c_str(), 1);
    ::Display* a = openX11Display();
    ::Display* b = openX11Display();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);

    X11ErrorWatch onA(a), onB(b);
    XDestroyWindow(a, 0x3fffff);  // no such window: BadWindow
    EXPECT_TRUE(onA.failed());
    EXPECT_FALSE(onB.failed());
    // A later watch starts afresh, and requests that succeed are no failure.
    X11ErrorWatch again(a);
    XInternAtom(a, "WM_NAME", False);
    EXPECT_FALSE(again.failed());
    EXPECT_FALSE(x11ConnectionLost(a));

    closeX11Display(a);
    closeX11Display(b);
    closeX11Display(nullptr);
    if (saved) setenv("DISPLAY", saved->c_str(), 1);
    else unsetenv("DISPLAY");
}

}  // namespace
}  // namespace oralix::testing
