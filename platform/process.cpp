// What the process launcher needs of Linux (the search path, the desktop's opener, waiting, the
// child's pipes), and the process list of /proc.
#include "platform/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "base/cp1252.h"
#include "base/name_match.h"
#include "platform/child_pipes.h"
#include "platform/file_system.h"
#include "platform/path_case.h"
#include "platform/process_starter.h"

namespace oralix {

namespace {

std::string_view fileNamePart(std::string_view path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string readSmallFile(const std::string& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return {};
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd.get(), buf, sizeof buf)) > 0 && out.size() < 65536) out.append(buf, static_cast<size_t>(n));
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

}  // namespace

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
            if (!n.empty() && (sameUtf8Name(n, name) || sameUtf8Name(n, bare))) match = true;
        if (match && !isZombie(dir)) {
            found = true;
            break;
        }
    }
    closedir(proc);
    return found;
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
            std::string entry = entryIgnoringCase(dir, candidate);
            if (!entry.empty() && isExecutableFile(dir + "/" + entry)) return dir + "/" + entry;
        }
        if (bare == name) break;
    }
    return {};
}

// The desktop's opener is a program like any other, waited for as one.
int ProcessLauncher::openDocument(const std::string& document, const std::string& workingDir, ChildStreams streams) {
    std::string opener = findOnPath("xdg-open");
    if (opener.empty() || document.empty()) return -1;
    return start({opener, document}, workingDir, streams);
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

// A pipe whose two ends close on exec (the child gets its end through the starter).
bool makeChildPipe(UniqueFd& readEnd, UniqueFd& writeEnd) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    readEnd.reset(fds[0]);
    writeEnd.reset(fds[1]);
    return true;
}

void neverBlock(int fd) {
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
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
    return cp1252FromEither(buf);
}

void ProcessLauncher::sendChildLine(std::string_view text) {
    if (!childIn_.valid()) return;
    std::string line = cp1252ToUtf8(text);
    line += "\r\n";
    // A child that has ended must not end us with SIGPIPE: hold the signal back and drop it.
    sigset_t pipeSet, old;
    sigemptyset(&pipeSet);
    sigaddset(&pipeSet, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
    if (!writeAll(childIn_.get(), line) && errno == EPIPE) {
        struct timespec none{0, 0};
        sigtimedwait(&pipeSet, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace oralix
