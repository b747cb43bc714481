// One script, three front ends: a script that writes 30 lines in colours, moves the cursor and
// reads a typed line leaves the same screen whether it runs headless with a key script, in a
// terminal (a pseudo-terminal here) or in a window (on a private X server, keys typed through
// XTest).
#include <gtest/gtest.h>

#include "tests/support/x_server.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kScript =
    "fundo 1\n"
    "repete i 30\n"
    "    cor (i - (i / 15) * 15 + 1)\n"
    "    escreve mudo \"linha \" i \" de trinta\"\n"
    "fim repete\n"
    "cor 14\n"
    "tela @10,5\n"
    "escreve mudo \"digite:\" &\n"
    "le mudo v\n"
    "tela @1,20\n"
    "escreve mudo \"lido: [\" v \"]\" &\n";

class FrontEnds : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = (fs::temp_directory_path() / "oralix-alike-XXXXXX").string();
        ASSERT_NE(mkdtemp(home_.data()), nullptr);
        std::ofstream(home_ + "/Oralix.ini") << "[VIDEO]\nLARGURALETRA=8\nALTURALETRA=16\n";
        std::ofstream(home_ + "/s.txt") << kScript;
    }
    void TearDown() override { fs::remove_all(home_); }

    std::string dumpPath(const std::string& mode) const { return home_ + "/tela-" + mode + ".txt"; }
    std::string readDump(const std::string& mode) const {
        std::ifstream in(dumpPath(mode));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The child's part: environment and exec of roteirix with the front end's options.
    [[noreturn]] void execRoteirix(const std::string& mode, const std::vector<std::string>& extra) const {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        setenv("ORALIX_HOME", home_.c_str(), 1);
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // the X and SDL libraries keep what they load
        std::string bin = std::string(ORALIX_BIN_DIR) + "/roteirix";
        std::vector<std::string> args = {bin, "--" + mode, "--audio", "none", "--screen-dump", dumpPath(mode)};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(home_ + "/s.txt");
        if (mode == "headless") freopen("/dev/null", "w", stdout);  // what it writes is not checked here
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(bin.c_str(), argv.data());
        _exit(127);
    }

    std::string home_;
};

// Waits up to 20 seconds for the child to end; its exit status, or -1.
int waitExit(pid_t pid) {
    int status = 0;
    for (auto end = Clock::now() + std::chrono::seconds(20); Clock::now() < end;) {
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // polling for a condition
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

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

int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

void typeKey(Display* d, KeySym sym) {
    KeyCode code = XKeysymToKeycode(d, sym);
    XTestFakeKeyEvent(d, code, True, 0);
    XTestFakeKeyEvent(d, code, False, 0);
    XFlush(d);
}

TEST_F(FrontEnds, SameScreenHeadlessInATerminalAndInAWindow) {
    // Headless, keys from the key script.
    pid_t headless = fork();
    if (headless == 0) execRoteirix("headless", {"--keys", "ola{Enter}"});
    ASSERT_EQ(waitExit(headless), 0);
    std::string expected = readDump("headless");
    ASSERT_NE(expected.find("lido: [ola]"), std::string::npos) << expected;
    ASSERT_NE(expected.find("linha 30 de trinta"), std::string::npos) << expected;
    ASSERT_EQ(expected.find("linha 5 de trinta"), std::string::npos) << "30 lines scroll the first ones away";

    // In a terminal: the keys are typed on the pseudo-terminal once the program waits for them.
    {
        int master = -1;
        struct winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
        if (pid == 0) execRoteirix("terminal", {});
        ASSERT_GT(pid, 0);
        std::string output;
        bool ready = false;
        for (auto end = Clock::now() + std::chrono::seconds(20); Clock::now() < end && !ready;) {
            struct pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) {
                char buf[4096];
                ssize_t n = read(master, buf, sizeof buf);
                if (n <= 0) break;
                output.append(buf, static_cast<size_t>(n));
            }
            ready = output.find("digite:") != std::string::npos;
        }
        ASSERT_TRUE(ready) << "the terminal never showed the prompt";
        ASSERT_EQ(write(master, "ola\r", 4), 4);
        // Drain the terminal until the program closes it.
        for (auto end = Clock::now() + std::chrono::seconds(20); Clock::now() < end;) {
            struct pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) {
                char buf[4096];
                if (read(master, buf, sizeof buf) <= 0) break;
            }
        }
        EXPECT_EQ(waitExit(pid), 0);
        close(master);
        EXPECT_EQ(readDump("terminal"), expected);
    }

    // In a window, keys typed on the X server.
    {
        oralix::testing::PrivateXServer x;
        ASSERT_FALSE(x.display().empty()) << "Xvfb could not be started";
        pid_t pid = fork();
        if (pid == 0) {
            setenv("DISPLAY", x.display().c_str(), 1);
            execRoteirix("window", {});
        }
        ASSERT_GT(pid, 0);
        XSetErrorHandler(ignoreXErrors);
        Display* d = XOpenDisplay(x.display().c_str());
        ASSERT_NE(d, nullptr);
        Window w = 0;
        for (auto end = Clock::now() + std::chrono::seconds(20); Clock::now() < end;) {
            if (!w) w = findWindow(d, DefaultRootWindow(d), "roteirix");
            XWindowAttributes a{};
            if (w && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // polling for a condition
        }
        ASSERT_NE(w, 0u) << "the window did not appear";
        // Keys go to the window under the pointer (no window manager on this server).
        XWarpPointer(d, None, w, 0, 0, 0, 0, 20, 20);
        XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
        XSync(d, False);
        for (KeySym k : {XK_o, XK_l, XK_a, XK_Return}) typeKey(d, k);
        int status = waitExit(pid);
        XCloseDisplay(d);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(readDump("window"), expected);
    }
}

}  // namespace
