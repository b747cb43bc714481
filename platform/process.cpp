// Starting programs with posix_spawn, the child's pipes, and the process list of /proc.
#include "platform/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "base/cp1252.h"

extern char** environ;

namespace oralix {

namespace {

char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
    return true;
}

std::string_view fileNamePart(std::string_view path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool isExecutableFile(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The entry of `folder` whose name equals `name` ignoring ASCII case, as a path; empty if none.
std::string findIgnoringCase(const std::string& folder, std::string_view name) {
    DIR* d = opendir(folder.c_str());
    if (!d) return {};
    std::string found;
    while (dirent* e = readdir(d)) {
        if (equalsIgnoringAsciiCase(e->d_name, name)) {
            found = folder + "/" + e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

std::string readSmallFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0 && out.size() < 65536) out.append(buf, static_cast<size_t>(n));
    ::close(fd);
    return out;
}

// The names a process goes by: its executable's file name and that of its first argument.
void processNames(const std::string& procDir, std::string names[2]) {
    char target[PATH_MAX];
    ssize_t n = readlink((procDir + "/exe").c_str(), target, sizeof target - 1);
    if (n > 0) {
        std::string_view exe(target, static_cast<size_t>(n));
        constexpr std::string_view kDeleted = " (deleted)";
        if (exe.size() > kDeleted.size() && exe.substr(exe.size() - kDeleted.size()) == kDeleted)
            exe.remove_suffix(kDeleted.size());
        names[0] = fileNamePart(exe);
    }
    std::string cmdline = readSmallFile(procDir + "/cmdline");
    names[1] = fileNamePart(std::string_view(cmdline.c_str()));
    if (names[0].empty() && names[1].empty()) {
        std::string comm = readSmallFile(procDir + "/comm");
        while (!comm.empty() && comm.back() == '\n') comm.pop_back();
        names[0] = comm;
    }
}

// True for a process that has ended and waits to be reaped.
bool isZombie(const std::string& procDir) {
    std::string stat = readSmallFile(procDir + "/stat");
    size_t paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'Z';
}

void setNonBlocking(int fd) {
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

}  // namespace

std::vector<std::string> splitCommandLine(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        std::string word;
        bool quoted = false;
        for (; i < line.size(); ++i) {
            char c = line[i];
            if (c == '"') {
                if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                    word += '"';
                    ++i;
                } else {
                    quoted = !quoted;
                }
            } else if (!quoted && (c == ' ' || c == '\t')) {
                break;
            } else {
                word += c;
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

std::string_view withoutExeSuffix(std::string_view name) {
    name = fileNamePart(name);
    if (name.size() > 4 && equalsIgnoringAsciiCase(name.substr(name.size() - 4), ".exe")) name.remove_suffix(4);
    return name;
}

bool processRunning(std::string_view name) {
    if (name.empty()) return false;
    std::string_view bare = withoutExeSuffix(name);
    DIR* proc = opendir("/proc");
    if (!proc) return false;
    bool found = false;
    while (dirent* e = readdir(proc)) {
        if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
        std::string dir = std::string("/proc/") + e->d_name;
        std::string names[2];
        processNames(dir, names);
        bool match = false;
        for (const auto& n : names)
            if (!n.empty() && (equalsIgnoringAsciiCase(n, name) || equalsIgnoringAsciiCase(n, bare))) match = true;
        if (match && !isZombie(dir)) {
            found = true;
            break;
        }
    }
    closedir(proc);
    return found;
}

std::string ownExecutableFolder() {
    char target[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", target, sizeof target - 1);
    if (n <= 0) return {};
    std::string path(target, static_cast<size_t>(n));
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

ProcessLauncher::ProcessLauncher() {
    std::string own = ownExecutableFolder();
    std::string path;
    for (char** e = environ; e && *e; ++e) {
        std::string_view v(*e);
        if (v.substr(0, 5) == "PATH=") path = v.substr(5);
        else environment_.emplace_back(v);
    }
    if (path.empty()) path = "/usr/local/bin:/usr/bin:/bin";
    std::string childPath = own.empty() ? path : own + ":" + path;
    environment_.push_back("PATH=" + childPath);
    size_t start = 0;
    while (start <= childPath.size()) {
        size_t colon = childPath.find(':', start);
        if (colon == std::string::npos) colon = childPath.size();
        path_.push_back(colon > start ? childPath.substr(start, colon - start) : std::string("."));
        start = colon + 1;
    }
}

ProcessLauncher::~ProcessLauncher() {
    closeChildPipes();
    reapEnded();
}

std::string ProcessLauncher::findOnPath(std::string_view name) const {
    if (name.empty() || name.find('/') != std::string_view::npos) return {};
    std::string_view bare = withoutExeSuffix(name);
    for (std::string_view candidate : {name, bare}) {
        for (const auto& dir : path_) {
            std::string p = dir + "/" + std::string(candidate);
            if (isExecutableFile(p)) return p;
        }
        for (const auto& dir : path_) {
            std::string p = findIgnoringCase(dir, candidate);
            if (!p.empty() && isExecutableFile(p)) return p;
        }
        if (bare == name) break;
    }
    return {};
}

int ProcessLauncher::start(const std::vector<std::string>& argv, const std::string& workingDir, ChildStreams streams) {
    reapEnded();
    if (argv.empty()) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (streams != ChildStreams::Inherit) {
        // Not in view: a session of its own, so no key of the terminal reaches it.
        flags |= POSIX_SPAWN_SETSID;
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        if (streams == ChildStreams::Hidden) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // Default signal handling and an empty mask: nothing of the console's own set-up passes on.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, flags);

    std::vector<char*> args, env;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& v : environment_) env.push_back(const_cast<char*>(v.c_str()));
    env.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, argv[0].c_str(), &actions, &attr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return -1;
    started_.push_back(pid);
    return pid;
}

bool ProcessLauncher::hasEnded(int pid) {
    auto it = std::find(started_.begin(), started_.end(), pid);
    if (it == started_.end()) return true;
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG | WUNTRACED);
    if (r == 0) return false;
    if (r > 0 && WIFSTOPPED(status)) {
        // Stopped (Ctrl+Z while it had the terminal): let it go on rather than wait for ever.
        kill(pid, SIGCONT);
        return false;
    }
    started_.erase(it);
    return true;
}

void ProcessLauncher::reapEnded() {
    for (size_t i = 0; i < started_.size();) {
        int status = 0;
        if (waitpid(started_[i], &status, WNOHANG) != 0) started_.erase(started_.begin() + static_cast<long>(i));
        else ++i;
    }
}

void ProcessLauncher::closeChildPipes() {
    for (int* fd : {&childIn_, &childOut_, &childErr_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

bool ProcessLauncher::startChild(const std::vector<std::string>& argv, const std::string& workingDir) {
    closeChildPipes();
    childPid_ = -1;
    if (argv.empty()) return false;
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0) return false;
    if (pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]), ::close(in[1]);
        return false;
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        ::close(in[0]), ::close(in[1]), ::close(out[0]), ::close(out[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    // Its own session: no controlling terminal, as a hidden console of its own would be.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);

    std::vector<char*> args, env;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& v : environment_) env.push_back(const_cast<char*>(v.c_str()));
    env.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, argv[0].c_str(), &actions, &attr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(in[0]), ::close(out[1]), ::close(err[1]);
    if (rc != 0) {
        ::close(in[1]), ::close(out[0]), ::close(err[0]);
        return false;
    }
    childIn_ = in[1];
    childOut_ = out[0];
    childErr_ = err[0];
    setNonBlocking(childIn_);
    setNonBlocking(childOut_);
    setNonBlocking(childErr_);
    childPid_ = pid;
    started_.push_back(pid);
    return true;
}

std::string ProcessLauncher::readPipe(int fd) {
    if (fd < 0) return {};
    int waiting = 0;
    if (ioctl(fd, FIONREAD, &waiting) != 0 || waiting <= 0) return {};
    constexpr size_t kMax = 65535;
    std::string buf(std::min<size_t>(static_cast<size_t>(waiting), kMax), '\0');
    ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n <= 0) return {};
    buf.resize(static_cast<size_t>(n));
    // The text ends at a zero byte.
    size_t zero = buf.find('\0');
    if (zero != std::string::npos) buf.resize(zero);
    // Our texts are Windows-1252; the child's UTF-8 comes across as such.
    if (hasNonAscii(buf) && isValidUtf8(buf)) return utf8ToCp1252(buf);
    return buf;
}

std::string ProcessLauncher::readChildOutput() {
    std::string text = readPipe(childOut_);
    if (!text.empty()) {
        text += "\r\n";
        text += readPipe(childErr_);
    } else {
        text = readPipe(childErr_);
    }
    if (!text.empty()) text += "\r\n";
    return text;
}

void ProcessLauncher::sendChildLine(std::string_view text) {
    if (childIn_ < 0) return;
    std::string line = cp1252ToUtf8(text);
    line += "\r\n";
    // A child that has ended must not end us with SIGPIPE: hold the signal back and drop it.
    sigset_t pipeSet, old;
    sigemptyset(&pipeSet);
    sigaddset(&pipeSet, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
    ssize_t n = ::write(childIn_, line.data(), line.size());
    if (n < 0 && errno == EPIPE) {
        struct timespec none{0, 0};
        sigtimedwait(&pipeSet, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace oralix
