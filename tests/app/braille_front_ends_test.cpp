// The braille display in each front end, through the real program and a real brltty (its
// virtual driver; the test plays the display): the row the script writes reaches the display as
// dots and as brltty's print text, and the display's keys reach the script's key reads, in a run
// without a screen, in a terminal (a pseudo-terminal here) and in a window (a private X server).
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/braille_mirror.h"
#include "console/braille_translation.h"
#include "tests/support/private_brltty.h"
#include "tests/support/x_server.h"

namespace oralix {
namespace {

namespace fs = std::filesystem;
using BfClock = std::chrono::steady_clock;

constexpr int kBfCells = 20;

// Writes a row, then reads three keys and writes what each was.
constexpr const char* kBfScript =
    "escreve mudo \"Linha em braille\"\n"
    "le tecla a\n"
    "escreve mudo \"a=\" a\n"
    "le tecla b\n"
    "escreve mudo \"b=\" b\n"
    "le tecla c\n"
    "escreve mudo \"c=\" c\n";

class BrailleFrontEnds : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (system("command -v brltty >/dev/null 2>&1") != 0) GTEST_SKIP() << "brltty is not installed (scripts/setup installs it)";
        home_ = (fs::temp_directory_path() / "oralix-braille-XXXXXX").string();
        ASSERT_NE(mkdtemp(home_.data()), nullptr);
        std::ofstream(home_ + "/s.txt") << kBfScript;
        brltty_ = std::make_unique<testing::PrivateBrltty>();
        ASSERT_TRUE(brltty_->started());
        shown_ = std::make_unique<testing::VirtualBrailleDisplay>(brltty_->socket(), kBfCells, 10000);
        ASSERT_TRUE(shown_->connected()) << brltty_->log();
    }
    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (drain_.joinable()) drain_.join();
        if (master_ >= 0) close(master_);
        std::error_code ec;
        if (!home_.empty()) fs::remove_all(home_, ec);
    }

    // Starts roteirix in the front end, with brltty named by BRLAPI_HOST.
    void start(const std::string& mode) {
        if (mode == "window") {
            x_ = std::make_unique<testing::PrivateXServer>();
            ASSERT_FALSE(x_->display().empty()) << "Xvfb did not start";
        }
        if (mode == "terminal") {
            struct winsize ws{};
            ws.ws_row = 25;
            ws.ws_col = 80;
            pid_ = forkpty(&master_, nullptr, nullptr, &ws);
        } else {
            pid_ = fork();
        }
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            setenv("ORALIX_HOME", home_.c_str(), 1);
            setenv("BRLAPI_HOST", brltty_->host().c_str(), 1);
            if (x_) {
                setenv("DISPLAY", x_->display().c_str(), 1);
                setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // the X and SDL libraries keep what they load
            }
            if (chdir(home_.c_str()) != 0) _exit(126);
            if (mode == "headless" && !freopen("/dev/null", "w", stdout)) _exit(126);
            if (mode != "terminal" && !freopen((home_ + "/err.txt").c_str(), "w", stderr)) _exit(126);
            std::string bin = std::string(ORALIX_BIN_DIR) + "/roteirix";
            std::vector<std::string> args = {bin, "--" + mode, "--audio", "none", "--screen-dump", home_ + "/tela.txt", home_ + "/s.txt"};
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(bin.c_str(), argv.data());
            _exit(127);
        }
        // The terminal's output is read as it comes, so that the program never waits on it.
        if (master_ >= 0)
            drain_ = std::thread([this] {
                char buf[4096];
                for (;;) {
                    struct pollfd p{master_, POLLIN, 0};
                    if (::poll(&p, 1, 100) < 0) return;
                    if (p.revents == 0) continue;
                    ssize_t n = read(master_, buf, sizeof buf);
                    if (n <= 0) return;
                    terminalOutput_.append(buf, static_cast<size_t>(n));
                }
            });
    }
    // Whether the display comes to show the row (Windows-1252), print and dots; the lines seen.
    bool displayShows(std::string_view row, std::string& seen) {
        return shown_->waitForRow(testing::virtualBrailleLine(BrailleMirror::lineDots(translateToBraille(row), kBfCells)),
                                  testing::virtualVisualLine(row, kBfCells), 20000, seen);
    }
    // Waits up to 20 seconds for the program to end; its exit status, or -1.
    int exitStatus() {
        int status = 0;
        for (auto end = BfClock::now() + std::chrono::seconds(20); BfClock::now() < end;) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // polling for a condition
        }
        return -1;
    }
    std::string readFile(const std::string& name) const {
        std::ifstream in(home_ + "/" + name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string home_;
    std::unique_ptr<testing::PrivateBrltty> brltty_;
    std::unique_ptr<testing::VirtualBrailleDisplay> shown_;
    std::unique_ptr<testing::PrivateXServer> x_;
    pid_t pid_ = -1;
    int master_ = -1;
    std::thread drain_;
    std::string terminalOutput_;
};

TEST_P(BrailleFrontEnds, TheRowReachesTheDisplayAndTheDisplaysKeysReachTheScript) {
    std::string mode = GetParam();
    start(mode);
    std::string seen;
    ASSERT_TRUE(displayShows("Linha em braille", seen)) << seen << brltty_->log();
    // Line up, the dots of b (dots 1 and 2), a routing key (Enter); each answered on the display.
    shown_->send("lnUp");
    ASSERT_TRUE(displayShows("a=000#0#72", seen)) << seen;
    shown_->send("passDots 3");
    ASSERT_TRUE(displayShows("b=000#98", seen)) << seen;
    shown_->send("route 4");
    EXPECT_EQ(exitStatus(), 0);
    std::string dump = readFile("tela.txt");
    for (const char* line : {"a=000#0#72", "b=000#98", "c=000#13"}) {
        EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
    }
    if (mode != "terminal") {
        EXPECT_EQ(readFile("err.txt"), "") << "braille was on: nothing to tell";
    }
}

INSTANTIATE_TEST_SUITE_P(EachFrontEnd, BrailleFrontEnds, ::testing::Values("headless", "terminal", "window"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace oralix
