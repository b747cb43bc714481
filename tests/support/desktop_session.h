// A private desktop for end-to-end tests that drive other programs: an X server, a window
// manager, a session bus of its own (on which the accessibility bus and registry start when a
// program asks for them), the GTK form of tests/fixtures/gtk_form.py, and the real roteirix run
// against all of it. Everything belongs to one test and ends with it; nothing outside the test's
// temporary folder is touched. AT-SPI is only ever spoken to by the child processes.
//
//   class MyDesktopTest : public oralix::testing::DesktopSessionTest {};
//   TEST_F(MyDesktopTest, ...) {
//       auto form = session().startFixture();
//       ASSERT_TRUE(form->waitFor("ready")) << form->transcript();
//       auto run = session().runRoteirix("digita \"ol\xE1\" &\r\n");
//       EXPECT_TRUE(form->waitFor("entry: olá")) << form->transcript() << run.err;
//   }
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/temp_home.h"

namespace oralix::testing {

class PrivateXServer;
class PrivateWindowManager;

struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
    int centreX() const { return x + width / 2; }
    int centreY() const { return y + height / 2; }
};

// A top-level window as the window manager lists it (_NET_CLIENT_LIST, oldest first).
struct ListedWindow {
    uint64_t id = 0;
    std::string title;      // _NET_WM_NAME, UTF-8
    bool hidden = false;    // _NET_WM_STATE_HIDDEN: minimised
    ScreenRect client;      // the window's own area on the screen
    ScreenRect frame;       // the window manager's frame around it (the outer edges)
};

// What a roteirix run left: exit status (-1 when it had to be killed at the time limit), the
// speech log's lines (UTF-8, without line ends), standard output and standard error.
struct RoteirixRun {
    int status = -1;
    std::vector<std::string> speech;
    std::string out, err;
    // Everything above in one text, for failure messages.
    std::string describe() const;
};

// What another program of the session left: exit status (-1 when killed at the time limit) and
// standard output.
struct ProgramRun {
    int status = -1;
    std::string out;
};

// The GTK form running on the session's desktop. Its lines (see gtk_form.py) are read as they
// come; waitFor takes them in order. It ends when this object goes (its input is closed).
class FixtureApp {
public:
    FixtureApp(pid_t pid, int stdinFd, int stdoutFd, std::filesystem::path errorFile);
    ~FixtureApp();
    FixtureApp(const FixtureApp&) = delete;
    FixtureApp& operator=(const FixtureApp&) = delete;

    // Waits for this exact line among the lines not taken yet, and takes the lines up to it.
    // False (the lines stay) after `timeout`, or at once when the program has ended without it.
    bool waitFor(std::string_view line, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // The rectangle a "rect NAME ..." (client coordinates) or "screen NAME ..." line gave.
    std::optional<ScreenRect> rect(std::string_view widget) const;
    std::optional<ScreenRect> screenRect(std::string_view widget) const;
    // True once the program has ended (within `timeout`).
    bool waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // All lines so far and what it wrote on standard error, for failure messages.
    std::string transcript() const;

private:
    void readLines(int fd);
    std::optional<ScreenRect> lineRect(std::string_view kind, std::string_view widget) const;

    pid_t pid_;
    int stdin_;
    bool ended_ = false;
    std::filesystem::path errorFile_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    size_t taken_ = 0;
    bool eof_ = false;
    std::thread reader_;
};

class DesktopSession {
public:
    // Starts the X server (with `xserverArgs`), the window manager and the session bus.
    explicit DesktopSession(std::vector<std::string> xserverArgs = {});
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // A tool the session needs that this machine lacks (empty when all are there): a reason
    // to skip the test. Checked once per process.
    static std::string missingTools();
    // Empty when the desktop is up; otherwise what failed to start.
    const std::string& failure() const { return failure_; }

    const std::string& display() const { return display_; }
    const std::string& busAddress() const { return busAddress_; }
    // The environment of the session's children: DISPLAY, the session bus, a private HOME,
    // XDG folders and ORALIX_HOME under the test's folder; NO_AT_BRIDGE removed.
    const std::vector<std::string>& environment() const { return env_; }
    const std::filesystem::path& folder() const { return home_.dir(); }

    // Starts the GTK form; null (with `failure()` set) when it cannot be started.
    std::unique_ptr<FixtureApp> startFixture();
    // Runs `roteirix --headless --audio none` on the script (Windows-1252 text) with the key
    // script `keys` (none when empty), waiting at most `limit`.
    RoteirixRun runRoteirix(std::string_view script, std::string_view keys = "",
                            std::chrono::seconds limit = std::chrono::seconds(60));

    // Runs another program (found on PATH) on the session's desktop with `input` on its standard
    // input, waiting at most `limit`: another client of the clipboard, for one.
    ProgramRun runProgram(std::vector<std::string> args, std::string_view input = "",
                          std::chrono::seconds limit = std::chrono::seconds(20));

    // The window manager's list of top-level windows as it stands.
    std::vector<ListedWindow> listedWindows() const;
    // The first listed window with exactly this title.
    std::optional<ListedWindow> window(std::string_view title) const;
    // Asks `condition` again and again until it holds (true) or `timeout` has passed (false):
    // for what the window manager or another program does in its own time.
    static bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10));

private:
    bool startBus();

    TempHome home_;
    std::unique_ptr<PrivateXServer> xserver_;
    std::unique_ptr<PrivateWindowManager> manager_;
    pid_t bus_ = -1;
    std::string display_, busAddress_, failure_;
    std::vector<std::string> env_;
    int runs_ = 0;
};

// A test with a session of its own: skipped when a tool is missing, failed when the desktop
// does not come up.
class DesktopSessionTest : public ::testing::Test {
protected:
    void SetUp() override;
    DesktopSession& session() { return *session_; }

private:
    std::unique_ptr<DesktopSession> session_;
};

}  // namespace oralix::testing
