// The window front end on a private X server (Xvfb): coloured text drawn in its cells, the
// caret while a key read waits, and closing the window ending the program at once.
#include <gtest/gtest.h>

#include "platform/window_front_end.h"
#include "tests/support/x_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using oralix::testing::PrivateXServer;
using Clock = std::chrono::steady_clock;

// The top-level window with that title, or 0.
Window findWindow(Display* d, Window w, const char* title) {
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        bool same = std::string(name) == title;
        XFree(name);
        if (same) return w;
    }
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < n && !found; ++i) found = findWindow(d, children[i], title);
    if (children) XFree(children);
    return found;
}

// A program started by the test, killed when the test ends however it ends.
struct Child {
    pid_t pid = -1;
    int status = -1;
    ~Child() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    // Waits up to 20 seconds for the end; true when it ended.
    bool waitForExit() {
        for (auto end = Clock::now() + std::chrono::seconds(20); Clock::now() < end;) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
};

// Errors of requests on a window that is not mapped yet are expected while polling: Xlib's
// default handler would end the test process.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

struct Pixel {
    int r, g, b;
};

TEST(WindowFrontEnd, DrawsColouredTextAndClosingEndsTheProgram) {
    PrivateXServer x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb could not be started";

    std::string home = (fs::temp_directory_path() / "oralix-window-XXXXXX").string();
    ASSERT_NE(mkdtemp(home.data()), nullptr);
    std::ofstream(home + "/Oralix.ini") << "[VIDEO]\nCORLETRA=14\nCORFUNDO=1\nLARGURALETRA=10\nALTURALETRA=20\n";
    std::ofstream(home + "/s.txt") << "escreve \"MMMMMMMMMM\"\nfim\n";

    Child child;
    child.pid = fork();
    if (child.pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // In sanitizer builds: the X libraries that SDL loads and unloads again keep memory whose
        // stacks cannot be named at exit, so leak checking is left to the other tests here.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        setenv("DISPLAY", x.display().c_str(), 1);
        setenv("ORALIX_HOME", home.c_str(), 1);
        std::string bin = std::string(ORALIX_BIN_DIR) + "/roteirix";
        execl(bin.c_str(), bin.c_str(), "--window", (home + "/s.txt").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    XSetErrorHandler(ignoreXErrors);
    Display* d = XOpenDisplay(x.display().c_str());
    ASSERT_NE(d, nullptr);
    // The script fails on line 2 and its report waits for Enter, the caret under row 3.
    Window w = 0;
    Pixel caret{0, 0, 0};
    auto deadline = Clock::now() + std::chrono::seconds(20);
    XImage* image = nullptr;
    while (Clock::now() < deadline) {
        if (!w) w = findWindow(d, DefaultRootWindow(d), "roteirix");
        if (w) {
            if (image) XDestroyImage(image);
            image = XGetImage(d, w, 0, 0, 800, 500, AllPlanes, ZPixmap);
            if (image) {
                // Look for the caret: two rows of yellow pixels in the third text row's cell.
                bool found = false;
                for (int y = 40; y < 60 && !found; ++y) {
                    unsigned long p = XGetPixel(image, 5, y);
                    caret = {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
                    found = caret.r == 255 && caret.g == 255 && caret.b == 0;
                }
                if (found) break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // polling for a condition
    }
    ASSERT_NE(w, 0u) << "the window did not appear";
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(caret.r, 255) << "the caret waits under the cursor cell";

    int yellow = 0, blue = 0, other = 0;
    for (int y = 0; y < 20; ++y)
        for (int xpos = 0; xpos < 100; ++xpos) {
            unsigned long p = XGetPixel(image, xpos, y);
            int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            if (r == 255 && g == 255 && b == 0) ++yellow;
            else if (r == 0 && g == 0 && b == 255) ++blue;
            else ++other;
        }
    EXPECT_GT(yellow, 100) << "the letters of the first row are yellow";
    EXPECT_GT(blue, 300) << "on blue";
    unsigned long far = XGetPixel(image, 795, 495);
    EXPECT_EQ(far & 0xFFFFFF, 0x0000FFu) << "empty cells show the background colour";
    XDestroyImage(image);

    // Closing the window ends the program at once. It waited in the error report, so the run's
    // outcome stands: status 1, the script stopped on a run-time error.
    Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    Atom del = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = protocols;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(del);
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &ev);
    XFlush(d);
    bool ended = child.waitForExit();
    XCloseDisplay(d);
    ASSERT_TRUE(ended) << "closing the window did not end the program";
    ASSERT_TRUE(WIFEXITED(child.status));
    EXPECT_EQ(WEXITSTATUS(child.status), 1);
    fs::remove_all(home);
}

}  // namespace

namespace {

// The pixel at (x, y) of the window, as 0xRRGGBB.
unsigned long pixelAt(Display* d, Window w, int x, int y) {
    XImage* image = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0xFFFFFFFF;
    unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return p;
}

// Polls until the pixel has the colour or ten seconds pass.
bool waitForPixel(Display* d, Window w, int x, int y, unsigned long colour) {
    for (auto end = Clock::now() + std::chrono::seconds(10); Clock::now() < end;) {
        if (pixelAt(d, w, x, y) == colour) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(WindowFrontEnd, PictureOverTheTextAndClipboard) {
    PrivateXServer x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb could not be started";
    setenv("DISPLAY", x.display().c_str(), 1);
    std::string error;
    oralix::WindowOptions options;
    options.cellWidth = 10;
    options.cellHeight = 20;
    auto window = oralix::WindowFrontEnd::open(options, error);
    unsetenv("DISPLAY");
    ASSERT_TRUE(window) << error;
    window->setTitle("quadro");
    window->drawRun(0, 0, "    ", {255, 255, 255}, {0, 0, 255});
    window->present();

    XSetErrorHandler(ignoreXErrors);
    Display* d = XOpenDisplay(x.display().c_str());
    ASSERT_NE(d, nullptr);
    Window w = 0;
    for (auto end = Clock::now() + std::chrono::seconds(10); !w && Clock::now() < end;) {
        w = findWindow(d, DefaultRootWindow(d), "quadro");
        if (!w) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(waitForPixel(d, w, 31, 5, 0x0000FF)) << "the blue cells are drawn";

    std::vector<oralix::Rgb> red(4 * 4, oralix::Rgb{255, 0, 0});
    window->showPicture(red, 4, 4, 30, 3);
    EXPECT_TRUE(waitForPixel(d, w, 31, 5, 0xFF0000)) << "the picture lies over the text";
    EXPECT_EQ(pixelAt(d, w, 35, 5), 0x0000FFu) << "beside it the text shows";
    window->removePicture();
    EXPECT_TRUE(waitForPixel(d, w, 31, 5, 0x0000FF)) << "the text under the picture comes back";

    ASSERT_TRUE(window->putClipboardText("c\xF3pia"));
    EXPECT_EQ(window->clipboardText().value_or(""), "c\xF3pia");
    XCloseDisplay(d);
}

}  // namespace
