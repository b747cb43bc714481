// The window front end on a private X server (Xvfb): coloured text drawn in its cells, the
// caret while a key read waits, and closing the window ending the program at once.
#include <gtest/gtest.h>

#include "platform/sdl_audio_output.h"
#include "platform/window_front_end.h"
#include "tests/support/test_pictures.h"
#include "tests/support/x_pixels.h"
#include "tests/support/x_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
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
#include <vector>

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
    // Starts roteirix on the X server with ORALIX_HOME `home`, working in `home` (for the
    // script's relative names), its standard error to `errorFile` when one is given.
    void startRoteirix(const std::string& display, const std::string& home, std::vector<std::string> args,
                       const std::string& errorFile = "") {
        pid = fork();
        if (pid != 0) return;
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // In sanitizer builds: the X libraries that SDL loads and unloads again keep memory whose
        // stacks cannot be named at exit, so leak checking is left to the other tests here.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        setenv("DISPLAY", display.c_str(), 1);
        setenv("ORALIX_HOME", home.c_str(), 1);
        if (chdir(home.c_str()) != 0) _exit(126);
        if (!errorFile.empty()) dup2(::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
        std::string bin = std::string(ORALIX_BIN_DIR) + "/roteirix";
        args.insert(args.begin(), bin);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(bin.c_str(), argv.data());
        _exit(127);
    }
};

// The top-level window with that title, polled for up to 20 seconds; 0 when it did not appear.
Window waitForWindow(Display* d, const char* title) {
    Window w = 0;
    for (auto end = Clock::now() + std::chrono::seconds(20); !w && Clock::now() < end;) {
        w = findWindow(d, DefaultRootWindow(d), title);
        if (!w) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return w;
}

// Types one key, with Shift when asked, into the window: the pointer in it gives it the
// keyboard (no window manager here).
void typeInto(Display* d, Window w, KeySym sym, bool shift = false) {
    Window child;
    int rx = 0, ry = 0;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &rx, &ry, &child);
    XTestFakeMotionEvent(d, -1, rx + 400, ry + 300, CurrentTime);
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    KeyCode shiftKey = XKeysymToKeycode(d, XK_Shift_L), key = XKeysymToKeycode(d, sym);
    if (shift) XTestFakeKeyEvent(d, shiftKey, True, CurrentTime);
    XTestFakeKeyEvent(d, key, True, CurrentTime);
    XTestFakeKeyEvent(d, key, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(d, shiftKey, False, CurrentTime);
    XFlush(d);
}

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
    child.startRoteirix(x.display(), home, {"--window", home + "/s.txt"});
    XSetErrorHandler(ignoreXErrors);
    Display* d = XOpenDisplay(x.display().c_str());
    ASSERT_NE(d, nullptr);
    // The script fails on line 2 and its report (the line, the cause, the prompt for Enter)
    // waits for Enter, the caret under row 5.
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
                // Look for the caret: two rows of yellow pixels in the fifth text row's cell.
                bool found = false;
                for (int y = 80; y < 100 && !found; ++y) {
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

// The window starts and stops only SDL's video: a sound device opened before it keeps playing
// after it has closed, as the program's devices do while it ends.
TEST(WindowFrontEnd, ClosingTheWindowLeavesTheSoundDevicesPlaying) {
    PrivateXServer x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb could not be started";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto sound = oralix::openSoundDevice("");
    ASSERT_TRUE(sound);
    setenv("DISPLAY", x.display().c_str(), 1);
    std::string error;
    auto window = oralix::WindowFrontEnd::open(oralix::WindowOptions{}, error);
    unsetenv("DISPLAY");
    ASSERT_TRUE(window) << error;
    window.reset();
    std::string silence(256, '\x80');
    EXPECT_TRUE(sound->write(reinterpret_cast<const uint8_t*>(silence.data()), silence.size())) << "the audio subsystem still runs";
    EXPECT_EQ(sound->open({22050, 16, 2}), 0) << "and a device still opens";
    sound.reset();
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace

namespace {

using oralix::testing::countColour;
using oralix::testing::waitForPixels;

TEST(WindowFrontEnd, EnlargedEchoStripOverTheText) {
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
    window->setTitle("eco");
    window->drawRun(1, 0, std::string(20, ' '), {255, 255, 255}, {0, 255, 0});
    window->present();

    XSetErrorHandler(ignoreXErrors);
    Display* d = XOpenDisplay(x.display().c_str());
    ASSERT_NE(d, nullptr);
    Window w = 0;
    for (auto end = Clock::now() + std::chrono::seconds(10); !w && Clock::now() < end;) {
        w = findWindow(d, DefaultRootWindow(d), "eco");
        if (!w) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(waitForPixel(d, w, 5, 25, 0x00FF00)) << "the green cells of row 2 are drawn";

    // Three times the cell: characters 30 x 60 from the top left, " a" then a red "W" then "bb".
    oralix::Display::EnlargedEcho echo;
    echo.before = " a";
    echo.marked = "W";
    echo.after = "bb";
    echo.text = {255, 255, 0};
    echo.background = {0, 0, 255};
    echo.cursor = {255, 0, 0};
    echo.magnification = 3;
    window->showEnlargedEcho(echo);
    EXPECT_TRUE(waitForPixel(d, w, 5, 25, 0x0000FF)) << "the strip lies over row 2";
    EXPECT_GT(countColour(d, w, 30, 0, 60, 60, 0xFFFF00).matching, 30) << "the text before in the text colour";
    EXPECT_GT(countColour(d, w, 60, 0, 90, 60, 0xFF0000).matching, 60) << "the marked character in the cursor colour";
    EXPECT_EQ(countColour(d, w, 60, 0, 90, 60, 0xFFFF00).matching, 0);
    EXPECT_EQ(countColour(d, w, 0, 0, 60, 60, 0xFF0000).matching, 0);
    EXPECT_GT(countColour(d, w, 90, 0, 150, 60, 0xFFFF00).matching, 60) << "the text after in the text colour";
    EXPECT_EQ(pixelAt(d, w, 175, 25), 0x00FF00u) << "beside the strip the text shows";

    // Text written under the strip stays hidden until the echo goes.
    window->drawRun(1, 0, "  ", {255, 255, 255}, {0, 255, 0});
    window->present();
    EXPECT_EQ(pixelAt(d, w, 5, 25), 0x0000FFu);
    window->hideEnlargedEcho();
    EXPECT_TRUE(waitForPixel(d, w, 5, 25, 0x00FF00)) << "the text under the strip comes back";
    EXPECT_EQ(countColour(d, w, 0, 0, 150, 60, 0xFF0000).matching, 0);
    XCloseDisplay(d);
}

TEST(WindowFrontEnd, EditingWithMagnificationShowsTheEnlargedEcho) {
    PrivateXServer x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb could not be started";

    std::string home = (fs::temp_directory_path() / "oralix-echo-XXXXXX").string();
    ASSERT_NE(mkdtemp(home.data()), nullptr);
    std::ofstream(home + "/Oralix.ini") << "[VIDEO]\nLARGURALETRA=10\nALTURALETRA=20\n"
                                           "[BAIXAVISAO]\nAMPLIACAO=2\nCORLETRA=14\nCORFUNDO=1\nCORCURSOR=4\n";
    std::ofstream(home + "/s.txt") << "le x\nfim\n";

    Child child;
    child.startRoteirix(x.display(), home, {"--window", "--audio", "none", home + "/s.txt"});
    XSetErrorHandler(ignoreXErrors);
    Display* d = XOpenDisplay(x.display().c_str());
    ASSERT_NE(d, nullptr);
    Window w = waitForWindow(d, "roteirix");
    ASSERT_NE(w, 0u) << "the window did not appear";
    // The editor waits with the strip (blue, cells of 20 x 40) over the top of the window.
    EXPECT_TRUE(waitForPixels(d, w, 0, 0, 800, 40, 0x0000FF, 20000)) << "the echo's background";

    typeInto(d, w, XK_W, true);
    EXPECT_TRUE(waitForPixels(d, w, 0, 0, 20, 40, 0xFF0000, 30)) << "the typed W in the cursor colour";
    EXPECT_EQ(countColour(d, w, 20, 0, 800, 40, 0xFF0000).matching, 0) << "only the last typed one is marked";

    XCloseDisplay(d);
    fs::remove_all(home);
}

}  // namespace

namespace {

// A JPEG's colours come back within this much of those encoded.
constexpr int kJpegTolerance = 6;

// IMAGEM in the window: a BMP and a JPEG at the pixel positions given, a damaged JPEG in the
// quiet form showing nothing, the picture removed, and a truncated bitmap failing the script
// with its reason while nothing is shown.
TEST(WindowFrontEnd, ImagemShowsBitmapsAndJpegsAtTheirPositions) {
    PrivateXServer x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb could not be started";

    std::string home = (fs::temp_directory_path() / "oralix-imagem-XXXXXX").string();
    ASSERT_NE(mkdtemp(home.data()), nullptr);
    std::ofstream(home + "/Oralix.ini") << "[VIDEO]\nCORLETRA=14\nCORFUNDO=1\nLARGURALETRA=10\nALTURALETRA=20\n";
    std::string jpeg = oralix::testing::solidJpeg(16, 12, {0, 200, 0});
    std::string bmp = oralix::testing::solidBmp(8, 6, {255, 0, 0});
    std::ofstream(home + "/a.bmp", std::ios::binary) << bmp;
    std::ofstream(home + "/b.jpg", std::ios::binary) << jpeg;
    std::ofstream(home + "/ruim.jpg", std::ios::binary) << jpeg.substr(0, jpeg.size() / 2);
    std::ofstream(home + "/curto.bmp", std::ios::binary) << bmp.substr(0, bmp.size() - 10);
    std::ofstream(home + "/s.txt") << "imagem \"a.bmp\" 30 40\n"
                                      "le &\n"
                                      "imagem \"b.jpg\" 200 100\n"
                                      "le &\n"
                                      "imagem \"ruim.jpg\" 300 100 &\n"
                                      "le &\n"
                                      "imagem \"b.jpg\" 200 100\n"
                                      "le &\n"
                                      "imagem\n"
                                      "le &\n"
                                      "imagem \"curto.bmp\" 30 40\n";

    Child child;
    child.startRoteirix(x.display(), home, {"--window", "--audio", "none", "s.txt"}, home + "/err.txt");
    XSetErrorHandler(ignoreXErrors);
    Display* d = XOpenDisplay(x.display().c_str());
    ASSERT_NE(d, nullptr);
    Window w = waitForWindow(d, "roteirix");
    ASSERT_NE(w, 0u) << "the window did not appear";
    constexpr unsigned long kRed = 0xFF0000, kGreen = 0x00C800, kBlue = 0x0000FF;

    // The 8 x 6 bitmap at (30, 40), the text's blue around it.
    ASSERT_TRUE(waitForPixels(d, w, 30, 40, 38, 46, kRed, 48)) << "the bitmap fills its place";
    EXPECT_EQ(pixelAt(d, w, 29, 43), kBlue);
    EXPECT_EQ(pixelAt(d, w, 38, 43), kBlue);
    EXPECT_EQ(pixelAt(d, w, 33, 39), kBlue);
    EXPECT_EQ(pixelAt(d, w, 33, 46), kBlue);

    // The 16 x 12 JPEG at (200, 100) in its place.
    typeInto(d, w, XK_space);
    ASSERT_TRUE(waitForPixels(d, w, 200, 100, 216, 112, kGreen, 16 * 12, kJpegTolerance)) << "the JPEG fills its place";
    EXPECT_EQ(pixelAt(d, w, 199, 105), kBlue);
    EXPECT_EQ(pixelAt(d, w, 216, 105), kBlue);
    EXPECT_EQ(countColour(d, w, 30, 40, 38, 46, kRed).matching, 0) << "the bitmap is gone";

    // The damaged JPEG, quietly: the JPEG before it removed, nothing shown in its place.
    typeInto(d, w, XK_space);
    ASSERT_TRUE(waitForPixels(d, w, 200, 100, 216, 112, kBlue, 16 * 12)) << "the JPEG before is removed";
    EXPECT_EQ(countColour(d, w, 300, 100, 316, 112, kGreen, kJpegTolerance).matching, 0) << "nothing of the damaged one";

    // Shown again, then removed by a bare IMAGEM.
    typeInto(d, w, XK_space);
    ASSERT_TRUE(waitForPixels(d, w, 200, 100, 216, 112, kGreen, 16 * 12, kJpegTolerance));
    typeInto(d, w, XK_space);
    ASSERT_TRUE(waitForPixels(d, w, 200, 100, 216, 112, kBlue, 16 * 12)) << "IMAGEM alone removes it";

    // The truncated bitmap fails the script, which reports it and waits for Enter.
    typeInto(d, w, XK_space);
    ASSERT_TRUE(waitForPixels(d, w, 0, 0, 800, 100, 0xFFFF00, 50)) << "the error report is written";
    EXPECT_EQ(countColour(d, w, 30, 40, 38, 46, kRed).matching, 0) << "nothing of the truncated bitmap";
    typeInto(d, w, XK_Return);
    bool ended = child.waitForExit();
    XCloseDisplay(d);
    ASSERT_TRUE(ended) << "the program did not end after the report";
    ASSERT_TRUE(WIFEXITED(child.status));
    EXPECT_EQ(WEXITSTATUS(child.status), 1);
    std::ifstream errFile(home + "/err.txt");
    std::string err((std::istreambuf_iterator<char>(errFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(err.find("Erro de execução na linha 11"), std::string::npos) << err;
    EXPECT_NE(err.find("O comando IMAGEM falhou: BMP truncado: curto.bmp"), std::string::npos) << err;
    fs::remove_all(home);
}

}  // namespace
