// JANELA, CAPTURA and the window list on a private X server under openbox, with two windows of
// the test's own: the stacking order, the active window's title, and minimise / restore / close
// as the window manager carries them out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/desktop_windows.h"
#include "tests/engine/process_fixture.h"
#include "tests/support/x_server.h"

// After the test headers: Xlib's macros (None) clash with names in them.
#include "tests/support/x_window_manager.h"

namespace oralix::testing {
namespace {

class JanelaDesktop : public TempFolderRun {
protected:
    void SetUp() override {
        TempFolderRun::SetUp();
        ASSERT_FALSE(server_.display().empty()) << "Xvfb did not start";
        manager_ = std::make_unique<PrivateWindowManager>(server_.display());
        ASSERT_TRUE(manager_->ready()) << "openbox did not start";
        setenv("DISPLAY", server_.display().c_str(), 1);
        x_ = XOpenDisplay(server_.display().c_str());
        ASSERT_NE(x_, nullptr);
        deleteWindow_ = XInternAtom(x_, "WM_DELETE_WINDOW", False);
    }
    void TearDown() override {
        TempFolderRun::TearDown();
        if (x_) XCloseDisplay(x_);
        unsetenv("DISPLAY");
    }
    // A mapped window with the UTF-8 title that asks to be told of close requests; `ours` names
    // this process as its owner, as the program's own console window does.
    Window makeWindow(const char* utf8Title, bool ours = false) {
        Window w = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 10, 10, 200, 100, 0, 0, 0xFFFFFF);
        XChangeProperty(x_, w, XInternAtom(x_, "_NET_WM_NAME", False), XInternAtom(x_, "UTF8_STRING", False), 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(utf8Title),
                        static_cast<int>(std::strlen(utf8Title)));
        XSetWMProtocols(x_, w, &deleteWindow_, 1);
        if (ours) {
            unsigned long pid = static_cast<unsigned long>(getpid());
            XChangeProperty(x_, w, XInternAtom(x_, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&pid), 1);
        }
        XMapWindow(x_, w);
        XSync(x_, False);
        return w;
    }
    // The desktop as the program sees it, and the test's own events handled meanwhile: a close
    // request destroys the window it names.
    std::vector<DesktopWindow> windows(DesktopWindows& desk) {
        while (XPending(x_)) {
            XEvent e;
            XNextEvent(x_, &e);
            if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == deleteWindow_) {
                XDestroyWindow(x_, e.xclient.window);
                XSync(x_, False);
            }
        }
        return desk.topLevel();
    }
    std::vector<uint64_t> ids(DesktopWindows& desk) {
        std::vector<uint64_t> out;
        for (const auto& w : windows(desk)) out.push_back(w.id);
        return out;
    }
    // True when the window's EWMH state holds both maximised states.
    bool maximised(Window w) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        int found = 0;
        if (XGetWindowProperty(x_, w, XInternAtom(x_, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM, &type, &format,
                               &count, &after, &data) == Success && data) {
            auto* states = reinterpret_cast<unsigned long*>(data);
            for (unsigned long i = 0; i < count; ++i)
                found += states[i] == XInternAtom(x_, "_NET_WM_STATE_MAXIMIZED_VERT", False) ||
                         states[i] == XInternAtom(x_, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
        }
        if (data) XFree(data);
        return found == 2;
    }
    std::optional<DesktopWindow> find(DesktopWindows& desk, Window id) {
        for (auto& w : windows(desk))
            if (w.id == id) return w;
        return std::nullopt;
    }

    PrivateXServer server_;
    std::unique_ptr<PrivateWindowManager> manager_;
    ::Display* x_ = nullptr;
    Atom deleteWindow_ = None;
};

TEST_F(JanelaDesktop, ListsCapturesAndActsOnTheDesktopsWindows) {
    const char* firstTitle = "Bloco de notas - cora\xC3\xA7\xC3\xA3o.txt";
    const char* secondTitle = "Configura\xC3\xA7\xC3\xB5" "es";
    Window first = makeWindow(firstTitle, true);
    ScriptRun& r = start();
    DesktopWindows& desk = *r.sys().windows;
    ASSERT_TRUE(eventually([&] { return desk.foregroundTitle() == std::string(firstTitle); }));
    Window second = makeWindow(secondTitle);

    // The newer window is on top, and active.
    ASSERT_TRUE(eventually([&] { return ids(desk) == std::vector<uint64_t>{second, first}; }));
    ASSERT_TRUE(eventually([&] { return desk.foregroundTitle() == std::string(secondTitle); }));
    EXPECT_EQ(windows(desk)[1].title, firstTitle);
    ASSERT_EQ(r.run("captura t\xEDtulo v").outcome, Outcome::NormalEnd);
    EXPECT_EQ(r.var("v"), "Configura\xE7\xF5" "es");
    // The focus is on another program's window; the console's own window is the first.
    ASSERT_EQ(r.run("seja f \"antes\"\ncaptura foco f\nhandle h").outcome, Outcome::NormalEnd);
    EXPECT_EQ(r.var("f"), "");
    EXPECT_EQ(r.var("h"), std::to_string(first));
    // The origin: the frame's outer left edge plus the frame's width, its top edge plus 4.
    Window rootReturn = None, frame = None, *kids = nullptr;
    unsigned int count = 0;
    ASSERT_TRUE(XQueryTree(x_, second, &rootReturn, &frame, &kids, &count));
    if (kids) XFree(kids);
    XWindowAttributes outer, inner;
    ASSERT_TRUE(XGetWindowAttributes(x_, frame, &outer));
    ASSERT_TRUE(XGetWindowAttributes(x_, second, &inner));
    ASSERT_GT(inner.y, 4) << "openbox gives windows a title bar";
    EXPECT_EQ(desk.foregroundOrigin(), (ScreenPoint{outer.x + inner.x, outer.y + 4}));

    ASSERT_EQ(r.run("janela minimiza \"cora\xC7\xC3O.TXT*\"").outcome, Outcome::NormalEnd);
    EXPECT_EQ(r.interp().run.statusCode, 0);
    EXPECT_TRUE(eventually([&] {
        auto w = find(desk, first);
        return w && w->minimised && !w->visible;
    })) << "not minimised";

    ASSERT_EQ(r.run("janela maximiza \"*bloco de notas\"").outcome, Outcome::NormalEnd);
    EXPECT_TRUE(eventually([&] {
        auto w = find(desk, first);
        return w && !w->minimised && w->visible && maximised(first) && desk.foregroundTitle() == std::string(firstTitle);
    })) << "not maximised and activated";

    ASSERT_EQ(r.run("janela minimiza \"*bloco de notas\"\njanela normal \"*bloco de notas\"").outcome, Outcome::NormalEnd);
    EXPECT_TRUE(eventually([&] {
        auto w = find(desk, first);
        return w && !w->minimised && w->visible && !maximised(first) && desk.foregroundTitle() == std::string(firstTitle);
    })) << "not restored and activated";
    ASSERT_TRUE(eventually([&] { return desk.ownFocusTitle() == firstTitle; }));
    ASSERT_EQ(r.run("captura foco f").outcome, Outcome::NormalEnd);
    EXPECT_EQ(r.var("f"), "Bloco de notas - cora\xE7\xE3o.txt");

    ASSERT_EQ(r.run("janela fecha \"configura\xE7\xF5" "es\"").outcome, Outcome::NormalEnd);
    EXPECT_EQ(r.interp().run.statusCode, 0);
    EXPECT_TRUE(eventually([&] { return ids(desk) == std::vector<uint64_t>{first}; })) << "not closed";

    ASSERT_EQ(r.run("janela fecha \"configura\xE7\xF5" "es\"").outcome, Outcome::NormalEnd);
    EXPECT_EQ(r.interp().run.statusCode, 1);
}

TEST(DesktopWindowsWithoutDisplay, AnswersNoWindowAndSaysWhy) {
    std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    std::string windowId = getenv("WINDOWID") ? getenv("WINDOWID") : "";
    unsetenv("DISPLAY");
    unsetenv("WINDOWID");
    auto desk = makeDesktopWindows();
    EXPECT_FALSE(desk->available());
    EXPECT_TRUE(desk->topLevel().empty());
    EXPECT_FALSE(desk->foregroundTitle().has_value());
    EXPECT_FALSE(desk->foregroundOrigin().has_value());
    EXPECT_EQ(desk->ownFocusTitle(), "");
    EXPECT_EQ(desk->ownWindow(), 0u);
    EXPECT_FALSE(desk->act(1, WindowAction::Close));
    EXPECT_NE(desk->missing().find("DISPLAY"), std::string::npos) << desk->missing();
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    if (!windowId.empty()) setenv("WINDOWID", windowId.c_str(), 1);
}

}  // namespace
}  // namespace oralix::testing
