// The private desktop of end-to-end tests: its processes, its environment and what the test
// reads back from the X server.
#include "tests/support/desktop_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "tests/support/x_server.h"
#include "tests/support/x_window_manager.h"

extern char** environ;

namespace oralix::testing {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

namespace {

// The interpreter is fixed rather than looked up on PATH, so the GTK probe in missingTools and the
// fixture form run under the same Python.
constexpr const char* kPython = "/usr/bin/python3";  // the system's, which has the GTK bindings

// A child process: its argument list and environment are made ready before fork, since between
// fork and exec only plain system calls are safe. The child dies with the test (PDEATHSIG).
// `fds` go to the child's 0, 1, 2 and 3 (-1: /dev/null, or nothing for 3). With `ownGroup` it
// leads a process group of its own, so that the programs it starts can be ended with it.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, std::vector<int> fds, bool ownGroup) {
    // The argument and environment arrays point into the caller's strings, which outlive the
    // child's exec because the memory is copied at fork.
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    // Missing entries become -1, so a caller may pass only stdin to stderr.
    fds.resize(4, -1);
    // Opened before fork, so the child only has to call dup2. Being O_CLOEXEC, the parent's copy
    // never leaks into other children, while copies made by dup2 lose the flag and survive exec.
    int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    pid_t pid = fork();
    if (pid == 0) {
        // SIGKILL reaches the child when the thread that forked it ends, so a crashed test leaves
        // no stray process.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (ownGroup) setpgid(0, 0);
        // The extra descriptor first: it may sit on 0..2 itself.
        if (fds[3] >= 0) {
            // Copied to 10 or above first, so the dup2 calls for 0..2 cannot overwrite it even
            // when the original number was one of 0..2. dup2 onto 3 then clears close-on-exec for
            // the copy that exec keeps.
            int moved = fcntl(fds[3], F_DUPFD_CLOEXEC, 10);
            dup2(moved, 3);
        }
        for (int target = 0; target < 3; ++target) dup2(fds[target] >= 0 ? fds[target] : null, target);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails. _exit skips the parent's atexit handlers and stdio
        // buffers, which the child shares a copy of.
        _exit(127);
    }
    if (null >= 0) close(null);
    return pid;
}

// The full path of a program on PATH, empty when there is none.
std::string onPath(const std::string& program) {
    // An unset PATH falls back to /usr/bin:/bin. Empty PATH entries are skipped rather than taken
    // as the current directory.
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        fs::path candidate = fs::path(dir) / program;
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return "";
}

std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream s(text);
    std::string line;
    while (std::getline(s, line)) lines.push_back(line);
    return lines;
}

// Waits for a child with a deadline; its exit status, or -1 when it was killed at the deadline.
int waitWithDeadline(pid_t pid, steady_clock::time_point deadline) {
    int status = 0;
    while (true) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0) return -1;
        if (steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// X errors about windows that went away while being read are expected; they only void the
// answer for that window.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// Xlib hands back 32-bit format data as an array of C longs, hence the unsigned long copy. At most
// 1024 items are read, and anything beyond them is dropped.
std::vector<unsigned long> longProperty(Display* d, Window w, Atom name, Atom type) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(d, w, name, 0, 1024, False, type, &actual, &format, &count, &after, &data) == Success && data &&
        format == 32) {
        auto* v = reinterpret_cast<unsigned long*>(data);
        values.assign(v, v + count);
    }
    if (data) XFree(data);
    return values;
}

// The length here is in 32-bit units, so up to 16384 bytes of an 8-bit property are read.
std::string utf8Property(Display* d, Window w, Atom name, Atom type) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(d, w, name, 0, 4096, False, type, &actual, &format, &count, &after, &data) == Success && data &&
        format == 8)
        text.assign(reinterpret_cast<char*>(data), count);
    if (data) XFree(data);
    return text;
}

// The window's area on the screen, and that of its ancestor just below the root (the frame).
void geometry(Display* d, Window w, ListedWindow& out) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, w, &a)) return;
    int x = 0, y = 0;
    Window child = None;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    out.client = {x, y, a.width, a.height};
    Window top = w;
    while (true) {
        Window root = None, parent = None, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d, top, &root, &parent, &children, &count)) break;
        if (children) XFree(children);
        if (parent == None || parent == root) break;
        top = parent;
    }
    XWindowAttributes f{};
    if (XGetWindowAttributes(d, top, &f)) out.frame = {f.x, f.y, f.width + 2 * f.border_width, f.height + 2 * f.border_width};
}

}  // namespace

// Puts together the exit status, the spoken lines, stdout and stderr for a failure message.
std::string RoteirixRun::describe() const {
    std::string text = "roteirix exit status " + std::to_string(status) + "\n--- speech:\n";
    for (const std::string& l : speech) text += l + "\n";
    return text + "--- standard output:\n" + out + "\n--- standard error:\n" + err;
}

// ---- the fixture application ----

FixtureApp::FixtureApp(pid_t pid, int stdinFd, int stdoutFd, fs::path errorFile)
    : pid_(pid), stdin_(stdinFd), errorFile_(std::move(errorFile)), reader_([this, stdoutFd] { readLines(stdoutFd); }) {}

// Closing stdin is the fixture's signal to quit. The wait gives it five seconds before killing it,
// and the reader thread is joined last because it ends only when the child's stdout reaches end of
// file.
FixtureApp::~FixtureApp() {
    // Its input closing ends it; a program that does not go is killed.
    if (stdin_ >= 0) close(stdin_);
    if (!ended_ && pid_ > 0) waitWithDeadline(pid_, steady_clock::now() + std::chrono::seconds(5));
    reader_.join();
}

// Runs on its own thread. Bytes are collected until a newline, and each complete line is published
// under the lock with a notify. Text after the last newline is not added as a line when the pipe
// closes.
void FixtureApp::readLines(int fd) {
    std::string pending;
    char buffer[4096];
    while (true) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        pending.append(buffer, static_cast<size_t>(n));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            std::lock_guard lock(mutex_);
            lines_.push_back(pending.substr(0, end));
            pending.erase(0, end + 1);
            changed_.notify_all();
        }
    }
    close(fd);
    std::lock_guard lock(mutex_);
    eof_ = true;
    changed_.notify_all();
}

// Searches only past `taken_`, so a matched line is consumed. Two waits for the same text need two
// occurrences of it. It returns false once the stream has ended with no match, or when the
// deadline passes with no new line to look at.
bool FixtureApp::waitFor(std::string_view line, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    size_t looked = taken_;
    auto deadline = steady_clock::now() + timeout;
    while (true) {
        for (; looked < lines_.size(); ++looked)
            if (lines_[looked] == line) {
                taken_ = looked + 1;
                return true;
            }
        if (eof_) return false;
        // On timeout it still rescans if lines arrived in the meantime, so a line that lands at
        // the deadline is not missed.
        if (changed_.wait_until(lock, deadline) == std::cv_status::timeout && looked == lines_.size()) return false;
    }
}

// Scans every line, consumed or not, and returns the first "kind widget x y w h" that parses. For
// example, "rect ok 10 20 80 30" gives {10, 20, 80, 30} for rect("ok").
std::optional<ScreenRect> FixtureApp::lineRect(std::string_view kind, std::string_view widget) const {
    std::lock_guard lock(mutex_);
    const std::string prefix = std::string(kind) + " " + std::string(widget) + " ";
    for (const std::string& l : lines_) {
        if (!l.starts_with(prefix)) continue;
        ScreenRect r;
        std::stringstream s(l.substr(prefix.size()));
        if (s >> r.x >> r.y >> r.width >> r.height) return r;
    }
    return std::nullopt;
}

std::optional<ScreenRect> FixtureApp::rect(std::string_view widget) const { return lineRect("rect", widget); }
std::optional<ScreenRect> FixtureApp::screenRect(std::string_view widget) const { return lineRect("screen", widget); }

// A reaped child, or a waitpid error, marks the app ended, so the destructor will not wait for it
// again. A pid of 0 or less counts as already ended.
bool FixtureApp::waitForExit(std::chrono::milliseconds timeout) {
    auto deadline = steady_clock::now() + timeout;
    while (!ended_ && pid_ > 0) {
        int status = 0;
        pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_ || done < 0) ended_ = true;
        else if (steady_clock::now() >= deadline) return false;
        else std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The lock is held only while copying lines, so reading the error file does not block the reader
// thread.
std::string FixtureApp::transcript() const {
    std::string text = "--- form lines:\n";
    {
        std::lock_guard lock(mutex_);
        for (const std::string& l : lines_) text += l + "\n";
    }
    return text + "--- form errors:\n" + slurp(errorFile_);
}

// ---- the session ----

std::string DesktopSession::missingTools() {
    // Worked out once per process and cached in a static. Only the first missing piece is
    // reported, and the GTK probe runs only when every tool was found.
    static const std::string missing = [] {
        std::string why;
        for (const char* tool : {"Xvfb", "openbox", "dbus-daemon"})
            if (why.empty() && onPath(tool).empty()) why.append(tool).append(" is not installed");
        if (why.empty() && access(kPython, X_OK) != 0) why.append(kPython).append(" is not installed");
        const char* probe = "/usr/bin/python3 -c \"import gi; gi.require_version('Gtk', '3.0'); from gi.repository import Gtk\" "
                            ">/dev/null 2>&1 </dev/null";
        if (why.empty() && std::system(probe) != 0) why = "GTK 3 for Python (python3-gi, gir1.2-gtk-3.0) is not installed";
        return why;
    }();
    return missing;
}

// Each stage stops at the first failure and leaves the reason in failure_, which SetUp checks. The
// desktop comes up in this order: X server, window manager, folders, environment, session bus.
DesktopSession::DesktopSession(std::vector<std::string> xserverArgs) {
    xserver_ = std::make_unique<PrivateXServer>(std::move(xserverArgs));
    display_ = xserver_->display();
    if (display_.empty()) {
        failure_ = "the X server did not start";
        return;
    }
    manager_ = std::make_unique<PrivateWindowManager>(display_);
    if (!manager_->ready()) {
        failure_ = "the window manager did not start";
        return;
    }
    const fs::path home = folder() / "home", runtime = folder() / "runtime";
    fs::create_directories(home);
    fs::create_directories(runtime);
    // The runtime folder is made owner-only (0700), as the XDG base directory rules require of
    // XDG_RUNTIME_DIR.
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    fs::create_directories(folder() / "oralix");
    // The test process's environment, less what would reach the user's own desktop.
    const std::vector<std::string> replaced = {"DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "NO_AT_BRIDGE",
                                               "WAYLAND_DISPLAY", "HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME",
                                               "XDG_CACHE_HOME", "XDG_DATA_HOME", "ORALIX_HOME", "GSETTINGS_BACKEND",
                                               "GDK_BACKEND", "GTK_MODULES", "XAUTHORITY", "SESSION_MANAGER"};
    for (char** e = environ; *e; ++e) {
        std::string_view var(*e);
        std::string_view name = var.substr(0, var.find('='));
        bool keep = true;
        for (const std::string& r : replaced) keep = keep && name != r;
        if (keep) env_.emplace_back(var);
    }
    for (std::string var : {"DISPLAY=" + display_, "HOME=" + home.string(), "XDG_RUNTIME_DIR=" + runtime.string(),
                            "XDG_CONFIG_HOME=" + (home / ".config").string(), "XDG_CACHE_HOME=" + (home / ".cache").string(),
                            "XDG_DATA_HOME=" + (home / ".local/share").string(), "ORALIX_HOME=" + (folder() / "oralix").string(),
                            std::string("GSETTINGS_BACKEND=memory"), std::string("GDK_BACKEND=x11"),
                            std::string("PYTHONDONTWRITEBYTECODE=1")})
        env_.push_back(var);
    // The bus is started with the environment built so far. Its address is added only after it
    // answers, so later children reach this bus.
    if (!startBus()) return;
    env_.push_back("DBUS_SESSION_BUS_ADDRESS=" + busAddress_);
}

bool DesktopSession::startBus() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        failure_ = "no pipe for the session bus";
        return false;
    }
    const fs::path log = folder() / "bus.log";
    int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // The daemon writes its address to descriptor 3, the write end of the pipe. It leads its own
    // process group so the destructor can end it along with the buses it starts.
    bus_ = spawn({onPath("dbus-daemon"), "--session", "--nofork", "--nopidfile", "--print-address=3"}, env_,
                 {-1, logFd, logFd, fds[1]}, true);
    // The parent's copy of the write end is closed so that a daemon exiting early gives end of
    // file instead of a 20 s wait.
    close(fds[1]);
    if (logFd >= 0) close(logFd);
    std::string address;
    struct pollfd p{fds[0], POLLIN, 0};
    auto deadline = steady_clock::now() + std::chrono::seconds(20);
    // The address is read one byte at a time until newline, end of file or error, polling in 200
    // ms steps for up to 20 s.
    while (steady_clock::now() < deadline && ::poll(&p, 1, 200) >= 0) {
        if (p.revents == 0) continue;
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        address += c;
    }
    close(fds[0]);
    if (address.empty()) failure_ = "the session bus did not start: " + slurp(log);
    busAddress_ = address;
    return !address.empty();
}

DesktopSession::~DesktopSession() {
    // The bus and whatever it started for the session (the accessibility bus and registry).
    if (bus_ > 0) {
        // The minus sign sends the signal to the whole process group the daemon leads. SIGKILL
        // follows for anything still alive after the five-second wait. The window manager then
        // goes before the X server it runs on.
        kill(-bus_, SIGTERM);
        waitWithDeadline(bus_, steady_clock::now() + std::chrono::seconds(5));
        kill(-bus_, SIGKILL);
    }
    manager_.reset();
    xserver_.reset();
}

std::unique_ptr<FixtureApp> DesktopSession::startFixture() {
    int in[2], out[2];
    if (!failure_.empty() || pipe2(in, O_CLOEXEC) != 0) return nullptr;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return nullptr;
    }
    // runs_ numbers every run, so each fixture, roteirix run and program run gets its own files in
    // the session folder.
    const fs::path errors = folder() / ("form" + std::to_string(++runs_) + ".err");
    int errFd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    pid_t pid = spawn({kPython, ORALIX_TEST_SOURCE_DIR "/fixtures/gtk_form.py"}, env_, {in[0], out[1], errFd}, false);
    // The child's pipe ends are closed in the parent. Otherwise the reader would never see end of
    // file, and closing in[1] would not end the form.
    close(in[0]);
    close(out[1]);
    if (errFd >= 0) close(errFd);
    return std::make_unique<FixtureApp>(pid, in[1], out[0], errors);
}

RoteirixRun DesktopSession::runRoteirix(std::string_view script, std::string_view keys, std::chrono::seconds limit) {
    RoteirixRun r;
    const std::string n = std::to_string(++runs_);
    const fs::path scriptFile = folder() / ("script" + n + ".txt"), speech = folder() / ("fala" + n + ".txt"),
                   out = folder() / ("saida" + n + ".txt"), err = folder() / ("erros" + n + ".txt");
    std::ofstream(scriptFile, std::ios::binary) << script;
    std::vector<std::string> args = {ORALIX_BIN_DIR "/roteirix", "--headless", "--audio", "none", "--speech-log", speech.string()};
    if (!keys.empty()) {
        args.emplace_back("--keys");
        args.emplace_back(keys);
    }
    args.push_back(scriptFile.string());
    int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    pid_t pid = spawn(args, env_, {-1, outFd, errFd}, false);
    if (outFd >= 0) close(outFd);
    if (errFd >= 0) close(errFd);
    // A failed fork or the deadline both give -1. The note in err then says it was killed, and
    // that note is also added when a signal ended it.
    r.status = pid > 0 ? waitWithDeadline(pid, steady_clock::now() + limit) : -1;
    r.speech = linesOf(slurp(speech));
    r.out = slurp(out);
    r.err = slurp(err);
    if (r.status < 0) r.err += "\n(roteirix did not end within the time limit and was killed)";
    return r;
}

ProgramRun DesktopSession::runProgram(std::vector<std::string> args, std::string_view input, std::chrono::seconds limit) {
    ProgramRun r;
    // args[0] is replaced by its full path on PATH. An unknown program returns a default
    // ProgramRun without starting anything.
    if (args.empty() || (args[0] = onPath(args[0])).empty()) return r;
    const std::string n = std::to_string(++runs_);
    const fs::path in = folder() / ("entrada" + n + ".txt"), out = folder() / ("saida" + n + ".txt");
    // The input goes through a file rather than a pipe, so a program that does not read it cannot
    // block the test.
    std::ofstream(in, std::ios::binary) << input;
    int inFd = ::open(in.c_str(), O_RDONLY | O_CLOEXEC);
    int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    pid_t pid = spawn(args, env_, {inFd, outFd, -1}, false);
    if (inFd >= 0) close(inFd);
    if (outFd >= 0) close(outFd);
    r.status = pid > 0 ? waitWithDeadline(pid, steady_clock::now() + limit) : -1;
    r.out = slurp(out);
    return r;
}

std::vector<ListedWindow> DesktopSession::listedWindows() const {
    std::vector<ListedWindow> windows;
    // Uses its own short-lived connection, so this can be called from any thread of the test.
    Display* d = display_.empty() ? nullptr : XOpenDisplay(display_.c_str());
    if (!d) return windows;
    // Windows may vanish between listing and reading. XSync at the end flushes their errors to
    // this handler before the previous one is restored.
    auto previous = XSetErrorHandler(ignoreXError);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False), name = XInternAtom(d, "_NET_WM_NAME", False),
               state = XInternAtom(d, "_NET_WM_STATE", False), hidden = XInternAtom(d, "_NET_WM_STATE_HIDDEN", False);
    for (unsigned long id : longProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_CLIENT_LIST", False), XA_WINDOW)) {
        ListedWindow w;
        w.id = id;
        w.title = utf8Property(d, id, name, utf8);
        for (unsigned long s : longProperty(d, id, state, XA_ATOM)) w.hidden = w.hidden || s == hidden;
        geometry(d, id, w);
        windows.push_back(w);
    }
    XSync(d, False);
    XSetErrorHandler(previous);
    XCloseDisplay(d);
    return windows;
}

// Returns the first managed window whose _NET_WM_NAME matches exactly.
std::optional<ListedWindow> DesktopSession::window(std::string_view title) const {
    for (ListedWindow& w : listedWindows())
        if (w.title == title) return w;
    return std::nullopt;
}

// The condition is checked at least once, even with a zero timeout, then every 20 ms until it
// holds or the deadline passes.
bool DesktopSession::eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    auto deadline = steady_clock::now() + timeout;
    while (!condition()) {
        if (steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void DesktopSessionTest::SetUp() {
    const std::string missing = DesktopSession::missingTools();
    // Machines without Xvfb, openbox, dbus-daemon or GTK 3 for Python skip these tests instead of
    // failing them.
    if (!missing.empty()) GTEST_SKIP() << missing;
    session_ = std::make_unique<DesktopSession>();
    ASSERT_EQ(session_->failure(), "") << "the test's desktop did not come up";
}

}  // namespace oralix::testing
