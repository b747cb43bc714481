// One script, three front ends: a script leaves the same screen whether it runs headless with a
// key script, in a terminal (a pseudo-terminal here) or in a window (on a private X server, keys
// typed through XTest). Two scripts: one writes 30 lines in colours, moves the cursor and reads a
// typed line; one runs a menu taller than the screen, whose current item must be on the screen
// and highlighted in the terminal and in the window alike.
#include <gtest/gtest.h>

#include "tests/support/x_pixels.h"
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
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Thirty lines in colours 2-15, each visible on the blue background, then a prompt and a read.
constexpr const char* kLinesScript =
    "fundo 1\n"
    "repete i 30\n"
    "    cor (i - (i / 14) * 14 + 2)\n"
    "    escreve mudo \"linha \" i \" de trinta\"\n"
    "fim repete\n"
    "cor 14\n"
    "tela @10,5\n"
    "escreve mudo \"digite:\" &\n"
    "le mudo v\n"
    "tela @1,20\n"
    "escreve mudo \"lido: [\" v \"]\" &\n";

// A 40-row box on the 25-row screen with 43 items; the run ends on "x".
constexpr const char* kTallMenuScript =
    "menu cria 1 1 60 40\n"
    "repete i 43\n"
    "    seja $item \"evento \"\n"
    "    concatena $item i\n"
    "    menu adiciona $item\n"
    "fim repete\n"
    "menu executa n l t\n";

// One step of a run in a terminal or a window: wait until the front end shows what `ready`
// looks for, then type the keys.
struct TerminalStep {
    std::function<bool(const std::string& output)> ready;  // on all the terminal received so far
    std::string typed;
    std::string_view waitingFor;  // what `ready` looks for, for the failure message
};
struct WindowStep {
    std::function<bool(Display*, Window)> ready;
    std::vector<KeySym> typed;
    std::string_view waitingFor;
};

class FrontEnds : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = (fs::temp_directory_path() / "oralix-alike-XXXXXX").string();
        ASSERT_NE(mkdtemp(home_.data()), nullptr);
        std::ofstream(home_ + "/Oralix.ini") << "[VIDEO]\nLARGURALETRA=8\nALTURALETRA=16\n";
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

    void writeScript(const char* script) const { std::ofstream(home_ + "/s.txt") << script; }

    // Runs the script headless with the key script; its screen dump.
    std::string runHeadless(const std::string& keys) const;
    // Runs the script in a terminal (a pseudo-terminal of 80 x 25), then in a window, typing
    // the keys of each step when it is ready; the screen dump each leaves.
    std::string runInTerminal(const std::vector<TerminalStep>& steps) const;
    std::string runInWindow(const std::vector<WindowStep>& steps) const;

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

std::string FrontEnds::runHeadless(const std::string& keys) const {
    pid_t pid = fork();
    if (pid == 0) execRoteirix("headless", {"--keys", keys});
    EXPECT_EQ(waitExit(pid), 0);
    return readDump("headless");
}

std::string FrontEnds::runInTerminal(const std::vector<TerminalStep>& steps) const {
    int master = -1;
    struct winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid == 0) execRoteirix("terminal", {});
    if (pid < 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return "";
    }
    std::string output;
    // Reads what the terminal shows until `until` holds, the program closes it or `seconds` pass.
    auto drain = [&](const std::function<bool()>& until, int seconds) {
        for (auto end = Clock::now() + std::chrono::seconds(seconds); Clock::now() < end && !until();) {
            struct pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) {
                char buf[4096];
                ssize_t n = read(master, buf, sizeof buf);
                if (n <= 0) return;
                output.append(buf, static_cast<size_t>(n));
            }
        }
    };
    bool ready = true;
    for (const TerminalStep& step : steps) {
        drain([&] { return step.ready(output); }, 20);
        ready = step.ready(output);
        EXPECT_TRUE(ready) << "the terminal never showed " << step.waitingFor;
        if (!ready) break;
        EXPECT_EQ(write(master, step.typed.data(), step.typed.size()), static_cast<ssize_t>(step.typed.size()));
    }
    if (!ready) kill(pid, SIGKILL);
    drain([] { return false; }, 20);  // until the program closes the terminal
    EXPECT_EQ(waitExit(pid), 0);
    close(master);
    return readDump("terminal");
}

std::string FrontEnds::runInWindow(const std::vector<WindowStep>& steps) const {
    oralix::testing::PrivateXServer x;
    if (x.display().empty()) {
        ADD_FAILURE() << "Xvfb could not be started";
        return "";
    }
    pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", x.display().c_str(), 1);
        execRoteirix("window", {});
    }
    if (pid < 0) return "";
    XSetErrorHandler(ignoreXErrors);
    Display* d = XOpenDisplay(x.display().c_str());
    if (!d) {
        ADD_FAILURE() << "cannot open the X display";
        kill(pid, SIGKILL);
        waitExit(pid);
        return "";
    }
    Window w = 0;
    for (auto end = Clock::now() + std::chrono::seconds(20); Clock::now() < end;) {
        if (!w) w = findWindow(d, DefaultRootWindow(d), "roteirix");
        XWindowAttributes a{};
        if (w && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // polling for a condition
    }
    bool ready = w != 0;
    EXPECT_TRUE(ready) << "the window did not appear";
    if (ready) {
        // Keys go to the window under the pointer (no window manager on this server).
        XWarpPointer(d, None, w, 0, 0, 0, 0, 20, 20);
        XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
        XSync(d, False);
    }
    for (const WindowStep& step : steps) {
        if (!ready) break;
        for (auto end = Clock::now() + std::chrono::seconds(10); Clock::now() < end && !(ready = step.ready(d, w));)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // polling for a condition
        EXPECT_TRUE(ready) << "the window never showed " << step.waitingFor;
        if (ready)
            for (KeySym k : step.typed) typeKey(d, k);
    }
    if (!ready) kill(pid, SIGKILL);
    int status = waitExit(pid);
    XCloseDisplay(d);
    EXPECT_EQ(status, 0);
    return readDump("window");
}

TEST_F(FrontEnds, SameScreenHeadlessInATerminalAndInAWindow) {
    writeScript(kLinesScript);
    std::string expected = runHeadless("ola{Enter}");
    ASSERT_NE(expected.find("lido: [ola]"), std::string::npos) << expected;
    ASSERT_NE(expected.find("linha 30 de trinta"), std::string::npos) << expected;
    ASSERT_EQ(expected.find("linha 5 de trinta"), std::string::npos) << "30 lines scroll the first ones away";

    auto prompted = [](const std::string& output) { return output.find("digite:") != std::string::npos; };
    EXPECT_EQ(runInTerminal({{prompted, "ola\r", "the prompt"}}), expected);
    auto shown = [](Display*, Window) { return true; };
    EXPECT_EQ(runInWindow({{shown, {XK_o, XK_l, XK_a, XK_Return}, "itself"}}), expected);
}

// End, then Up twelve times: item 31 is current. The box scrolled to show items 19-43 on the
// screen's 25 rows, so item 31 is on row 13, highlighted in yellow (colour 14).
TEST_F(FrontEnds, TheCurrentItemOfAMenuTallerThanTheScreenIsShownHighlightedInEach) {
    writeScript(kTallMenuScript);
    std::string up;
    for (int i = 0; i < 12; ++i) up += "{Up}";
    std::string expected = runHeadless("{End}" + up + "x");
    std::string rows13 = "evento 19\n";
    for (int i = 20; i <= 31; ++i) rows13 += "evento " + std::to_string(i) + "\n";
    ASSERT_TRUE(expected.starts_with(rows13)) << expected;
    ASSERT_NE(expected.find("evento 43\n"), std::string::npos) << expected;

    // The terminal is told to draw the current item's row in yellow on black with its text. The
    // edge tone of End drops the keys typed before it has played, so the Ups wait for it.
    auto highlightedIn = [](int row, int item) {
        return "\x1B[" + std::to_string(row) + ";1H\x1B[38;2;255;255;0m\x1B[48;2;0;0;0mevento " + std::to_string(item) + " ";
    };
    auto terminalShows = [](std::string drawn) {
        return [drawn](const std::string& output) { return output.find(drawn) != std::string::npos; };
    };
    std::string terminalUp;
    for (int i = 0; i < 12; ++i) terminalUp += "\x1B[A";
    EXPECT_EQ(runInTerminal({{terminalShows(highlightedIn(1, 1)), "\x1B[F", "the menu"},
                             {terminalShows(highlightedIn(25, 43)), terminalUp, "item 43 on row 25 in yellow"},
                             {terminalShows(highlightedIn(13, 31)), "x", "item 31 on row 13 in yellow"}}),
              expected);

    // In the window (cells of 8 x 16 pixels), the text of the row is yellow and the row above
    // has none.
    auto windowShows = [](int row) {
        return [row](Display* d, Window w) {
            using oralix::testing::countColour;
            return countColour(d, w, 0, (row - 1) * 16, 80, row * 16, 0xFFFF00).matching >= 30 &&
                   countColour(d, w, 0, (row - 2) * 16, 640, (row - 1) * 16, 0xFFFF00).matching == 0;
        };
    };
    auto shown = [](Display*, Window) { return true; };
    std::vector<KeySym> windowUp(12, XK_Up);
    EXPECT_EQ(runInWindow({{shown, {XK_End}, "itself"},
                           {windowShows(25), windowUp, "item 43 on row 25 in yellow"},
                           {windowShows(13), {XK_x}, "item 31 on row 13 in yellow"}}),
              expected);
}

}  // namespace
