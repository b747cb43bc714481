// The title form of ESPERA on a private X server: the foreground window is the one the
// window manager names in _NET_ACTIVE_WINDOW (set here by the test, as Xvfb has no manager).
#include <gtest/gtest.h>

#include <cstring>

#include "tests/engine/process_fixture.h"
#include "tests/support/x_server.h"

// After the test headers: Xlib's macros (None) clash with names in them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace oralix::testing {
namespace {

class EsperaTitle : public TempFolderRun {
protected:
    void SetUp() override {
        TempFolderRun::SetUp();
        ASSERT_FALSE(server_.display().empty()) << "Xvfb did not start";
        setenv("DISPLAY", server_.display().c_str(), 1);
        x_ = XOpenDisplay(server_.display().c_str());
        ASSERT_NE(x_, nullptr);
    }
    void TearDown() override {
        TempFolderRun::TearDown();
        if (x_) XCloseDisplay(x_);
        unsetenv("DISPLAY");
    }
    // A window with the UTF-8 title, made the active one (0: no active window).
    void activate(const char* utf8Title) {
        Window w = None;
        if (utf8Title) {
            w = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, 0, 10, 10, 0, 0, 0);
            XChangeProperty(x_, w, XInternAtom(x_, "_NET_WM_NAME", False), XInternAtom(x_, "UTF8_STRING", False), 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(utf8Title),
                            static_cast<int>(std::strlen(utf8Title)));
        }
        unsigned long id = w;
        XChangeProperty(x_, DefaultRootWindow(x_), XInternAtom(x_, "_NET_ACTIVE_WINDOW", False), XA_WINDOW, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&id), 1);
        XSync(x_, False);
    }

    PrivateXServer server_;
    ::Display* x_ = nullptr;
};

TEST_F(EsperaTitle, ReturnsWhenTheForegroundTitleHoldsTheText) {
    activate("Configura\xC3\xA7\xC3\xA3o do Bloco de Notas");  // UTF-8
    ScriptRun& r = start();
    ASSERT_EQ(r.run("espera 3 \"configura\xE7\xC3O do bloco\"").outcome, Outcome::NormalEnd);
    EXPECT_EQ(r.interp().run.statusCode, 0);
    EXPECT_EQ(elapsed(), 0);

    ScriptRun& other = start();
    ASSERT_EQ(other.run("espera ms 3 \"planilha\"").outcome, Outcome::NormalEnd);
    EXPECT_EQ(other.interp().run.statusCode, 1);
    EXPECT_EQ(elapsed(), 3000) << "six rounds of 500 ms: the count is in seconds";

    activate(nullptr);
    ScriptRun& none = start();
    ASSERT_EQ(none.run("espera 1 \"bloco\"").outcome, Outcome::NormalEnd);
    EXPECT_EQ(none.interp().run.statusCode, 1);
}

}  // namespace
}  // namespace oralix::testing
