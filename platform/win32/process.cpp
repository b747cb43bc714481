// What the process launcher needs of Windows (the search path, documents through the shell,
// process handles, the child's pipes), and the process list of the Toolhelp snapshot.
#include "platform/process.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>

#include "base/cp1252.h"
#include "base/name_match.h"
#include "platform/child_pipes.h"
#include "platform/file_system.h"
#include "platform/process_starter.h"
#include "platform/win32/child_processes.h"
#include "platform/win32/shell_execute.h"
#include "platform/win32/wide_text.h"

namespace oralix {

namespace {

HANDLE osHandle(int fd) { return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

bool hasFolder(std::string_view name) {
    return name.find_first_of("\\/") != std::string_view::npos || (name.size() >= 2 && name[1] == ':');
}

bool hasExtension(std::string_view name) {
    const size_t dot = name.find_last_of('.');
    return dot != std::string_view::npos && dot > 0;
}

std::string inFolder(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    path += name;
    return path;
}

}  // namespace

// Each end a C runtime descriptor; the starter gives the child an inheritable copy of its end.
bool makeChildPipe(UniqueFd& readEnd, UniqueFd& writeEnd) {
    HANDLE r = nullptr, w = nullptr;
    if (!CreatePipe(&r, &w, nullptr, 65536)) return false;
    const int rfd = _open_osfhandle(reinterpret_cast<intptr_t>(r), _O_RDONLY | _O_BINARY);
    const int wfd = _open_osfhandle(reinterpret_cast<intptr_t>(w), _O_WRONLY | _O_BINARY);
    if (rfd < 0 || wfd < 0) {
        if (rfd < 0) CloseHandle(r); else _close(rfd);
        if (wfd < 0) CloseHandle(w); else _close(wfd);
        return false;
    }
    readEnd.reset(rfd);
    writeEnd.reset(wfd);
    return true;
}

// Our ends are used only when PeekNamedPipe says there is something to read, or to write a line
// that a full pipe then drops.
void neverBlock(int fd) {
    DWORD noWait = PIPE_NOWAIT;
    SetNamedPipeHandleState(osHandle(fd), &noWait, nullptr, nullptr);
}

bool processRunning(std::string_view name) {
    if (name.empty()) return false;
    const std::string_view bare = withoutExeSuffix(name);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    bool found = false;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found; more = Process32NextW(snapshot, &entry)) {
        const std::string image = utf8FromWide(entry.szExeFile);
        // The image name ("cmd.exe") against the name as asked and without its ".exe", and a
        // name asked without ".exe" against the image's own bare name.
        found = sameUtf8Name(image, name) || sameUtf8Name(withoutExeSuffix(image), bare);
    }
    CloseHandle(snapshot);
    return found;
}

std::string ProcessLauncher::findOnPath(std::string_view name) const {
    if (name.empty() || hasFolder(name)) return {};
    // Windows' names ignore case by themselves; a name without an extension is tried with the
    // ones Windows runs, as its own search does.
    for (const auto& dir : path_) {
        std::string exact = inFolder(dir, name);
        if (hasExtension(name) && isExecutableFile(exact)) return exact;
        for (const char* extension : {".exe", ".com", ".bat", ".cmd"}) {
            std::string candidate = exact + extension;
            if (isExecutableFile(candidate)) return candidate;
        }
    }
    return {};
}

// The shell's "open": the program Windows has for the document's kind, waited for through the
// process handle the shell gives.
int ProcessLauncher::openDocument(const std::string& document, const std::string& workingDir, ChildStreams streams) {
    // A file or folder goes with Windows' own separators: the program that opens it gets the path.
    std::string target = document;
    if (pathExists(target)) std::replace(target.begin(), target.end(), '/', '\\');
    void* process = nullptr;
    if (!shellOpen(target, {}, workingDir, streams == ChildStreams::Hidden ? ShellShow::Hidden : ShellShow::Normal, &process))
        return -1;
    if (!process) return 0;
    const int pid = static_cast<int>(GetProcessId(process));
    if (pid <= 0) {
        CloseHandle(process);
        return 0;
    }
    rememberChild(pid, process);
    started_.push_back(pid);
    return pid;
}

bool ProcessLauncher::hasEnded(int pid) {
    auto it = std::find(started_.begin(), started_.end(), pid);
    if (it == started_.end()) return true;
    if (isRememberedChild(pid) && !childExitCode(pid, ChildWait::Poll)) return false;
    started_.erase(it);
    return true;
}

void ProcessLauncher::reapEnded() {
    for (size_t i = 0; i < started_.size();) {
        if (!isRememberedChild(started_[i]) || childExitCode(started_[i], ChildWait::Poll))
            started_.erase(started_.begin() + static_cast<long>(i));
        else ++i;
    }
}

std::string ProcessLauncher::readPipe(int fd) {
    HANDLE pipe = osHandle(fd);
    if (pipe == INVALID_HANDLE_VALUE) return {};
    DWORD waiting = 0;
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr) || waiting == 0) return {};
    constexpr DWORD kMax = 65535;
    std::string buf(std::min(waiting, kMax), '\0');
    DWORD n = 0;
    if (!ReadFile(pipe, buf.data(), static_cast<DWORD>(buf.size()), &n, nullptr) || n == 0) return {};
    buf.resize(n);
    // The text ends at a zero byte.
    const size_t zero = buf.find('\0');
    if (zero != std::string::npos) buf.resize(zero);
    // A child writing UTF-8 comes across as such; any other text is taken as Windows-1252.
    return cp1252FromEither(buf);
}

void ProcessLauncher::sendChildLine(std::string_view text) {
    HANDLE pipe = osHandle(childIn_.get());
    if (pipe == INVALID_HANDLE_VALUE) return;
    // Windows programs read their input in the system's code page: the text goes as it is.
    std::string line(text);
    line += "\r\n";
    DWORD written = 0;
    WriteFile(pipe, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

}  // namespace oralix
