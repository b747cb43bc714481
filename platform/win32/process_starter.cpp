// Starting a child with CreateProcessW: its command line quoted by the MSVCRT rules, its
// environment in UTF-16, and exactly its three standard streams inherited.
#include "platform/process_starter.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cwchar>
#include <string_view>

#include "base/name_match.h"
#include "platform/host_environment.h"
#include "platform/program_folder.h"
#include "platform/system_error_text.h"
#include "platform/win32/child_processes.h"
#include "platform/win32/command_line_quoting.h"
#include "platform/win32/wide_text.h"

namespace oralix {

namespace {

// The handles made inheritable for one start, closed once the child has its copies.
class InheritedHandles {
public:
    InheritedHandles() = default;
    ~InheritedHandles() {
        // Runs on every way out of startProcess, success or failure, so the parent's inheritable
        // copies never outlive the start; the child keeps its own copies.
        for (HANDLE h : handles_) CloseHandle(h);
    }
    InheritedHandles(const InheritedHandles&) = delete;
    InheritedHandles& operator=(const InheritedHandles&) = delete;

    // An inheritable copy of `source`; nullptr when there is none to copy.
    HANDLE copyOf(HANDLE source) {
        // Null and INVALID_HANDLE_VALUE both mean the parent has no such stream; the caller then
        // leaves that slot of the child empty.
        if (source == nullptr || source == INVALID_HANDLE_VALUE) return nullptr;
        HANDLE copy = nullptr;
        // Same access, but inheritable (TRUE), so the copy rather than the parent's original goes
        // into the handle list and to the child.
        if (!DuplicateHandle(GetCurrentProcess(), source, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
            return nullptr;
        handles_.push_back(copy);
        return copy;
    }
    // The null device, inheritable.
    HANDLE nullDevice(bool input) {
        // Made inheritable through the security attributes, so no duplicate is needed; input opens
        // NUL for reading, the two outputs for writing.
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE h = CreateFileW(L"NUL", input ? GENERIC_READ : GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return nullptr;
        handles_.push_back(h);
        return h;
    }
    // The attribute list reads this vector's storage directly, so no handle may be added between
    // UpdateProcThreadAttribute and CreateProcessW.
    std::vector<HANDLE>& all() { return handles_; }

private:
    std::vector<HANDLE> handles_;
};

// Windows' error numbers as the C library's, for the one Portuguese wording of each.
int errnoOf(DWORD error) {
    // A mapped code gets the C library's wording through systemErrorText; 0 means unmapped, and
    // startErrorText then falls back to its own texts.
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_DRIVE: return ENOENT;
    case ERROR_ACCESS_DENIED: return EACCES;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_SHARING_VIOLATION: return EBUSY;
    default: return 0;
    }
}

std::string startErrorText(DWORD error) {
    if (int e = errnoOf(error)) return systemErrorText(e);
    if (error == ERROR_BAD_EXE_FORMAT || error == ERROR_EXE_MACHINE_TYPE_MISMATCH) return "n\xC3\xA3o \xC3\xA9 um programa";
    // Any other code is shown by number, e.g. an unmapped 1455 gives "erro do Windows 1455".
    return "erro do Windows " + std::to_string(error);
}

std::string joinPath(const std::vector<std::string>& folders) {
    // {"C:\\a", "D:\\b"} gives "C:\\a;D:\\b"; the separator goes only between folders.
    std::string path;
    for (const auto& f : folders) {
        if (!path.empty()) path += ';';
        path += f;
    }
    return path;
}

bool isPathEntry(std::wstring_view entry) {
    // Compared with the same name matching used elsewhere, so any spelling it takes as PATH= is
    // dropped; childEnvironment then appends the one rebuilt PATH.
    return entry.size() >= 5 && sameUtf8Name(utf8FromWide(entry.substr(0, 5)), "PATH=");
}

std::string systemFolder(UINT (*get)(wchar_t*, UINT)) {
    wchar_t buffer[MAX_PATH];
    const UINT n = get(buffer, MAX_PATH);
    // n is the length without the terminator; n >= MAX_PATH means the buffer was too small, so the
    // folder is dropped instead of cut short.
    return n == 0 || n >= MAX_PATH ? std::string() : utf8FromWide(std::wstring_view(buffer, n));
}

// The environment block CreateProcessW takes: each "NAME=value" ended by a zero, and one more.
std::wstring environmentBlock(const std::vector<std::string>& environment) {
    std::wstring block;
    for (const auto& entry : environment) {
        // An entry with an embedded zero would split into two entries in the block, and an empty
        // one would end the block early, so both are skipped.
        if (entry.empty() || entry.find('\0') != std::string::npos) continue;
        block += wideFromUtf8(entry);
        block += L'\0';
    }
    // An empty list still needs a zero of its own before the block's final one.
    if (block.empty()) block += L'\0';
    block += L'\0';
    return block;
}

}  // namespace

std::vector<std::string> childPathFolders() {
    std::vector<std::string> folders;
    // The program's own folder comes first, so programs beside this one win over ones of the same
    // name further along PATH.
    const std::string own = programFolder();
    if (!own.empty()) folders.push_back(own);
    std::string fallback;
    std::optional<std::string> path = nonEmptyEnvironmentValue("PATH");
    if (!path) {
        // The system's own folders, where cmd.exe and reg.exe live.
        fallback = systemFolder(GetSystemDirectoryW);
        const std::string windows = systemFolder(GetWindowsDirectoryW);
        // Joined as system folder then Windows folder, with ';' only when both are known.
        if (!windows.empty()) fallback += (fallback.empty() ? "" : ";") + windows;
        path = fallback;
    }
    std::string_view rest = *path;
    for (;;) {
        const size_t semicolon = rest.find(';');
        std::string_view item = rest.substr(0, semicolon);
        // Our own folder is already first (a child of ours starting its own children).
        if (!item.empty() && !(sameUtf8Name(item, own) && folders.size() == 1)) folders.emplace_back(item);
        if (semicolon == std::string_view::npos) break;
        rest.remove_prefix(semicolon + 1);
    }
    return folders;
}

std::vector<std::string> childEnvironment() {
    std::vector<std::string> env;
    if (wchar_t* strings = GetEnvironmentStringsW()) {
        // The block is a run of zero-ended strings ended by an empty one; wcslen + 1 steps past
        // each string's zero.
        for (const wchar_t* e = strings; *e; e += std::wcslen(e) + 1)
            if (!isPathEntry(e)) env.push_back(utf8FromWide(e));
        FreeEnvironmentStringsW(strings);
    }
    env.push_back("PATH=" + joinPath(childPathFolders()));
    return env;
}

StartedProcess startProcess(const ProcessRequest& request) {
    StartedProcess result;
    if (request.program.empty()) {
        result.error = "no program";
        return result;
    }
    InheritedHandles inherited;
    // The three arrays are indexed together: 0 input, 1 output, 2 error.
    const ChildStream* streams[3] = {&request.in, &request.out, &request.err};
    const DWORD standard[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    HANDLE childHandles[3] = {nullptr, nullptr, nullptr};
    // With all three ours, the child shares our console as it is; otherwise it is given all three.
    bool ownStreams = false;
    // STARTF_USESTDHANDLES sets all three at once, so one stream of our own means all three are
    // handed over, inherited ones as copies.
    for (const ChildStream* s : streams) ownStreams = ownStreams || s->kind != ChildStream::Kind::Inherit;
    for (int i = 0; i < 3 && ownStreams; ++i) {
        const ChildStream& s = *streams[i];
        if (s.kind == ChildStream::Kind::Inherit) {
            childHandles[i] = inherited.copyOf(GetStdHandle(standard[i]));
        } else if (s.kind == ChildStream::Kind::Null) {
            childHandles[i] = inherited.nullDevice(i == 0);
        } else {
            // A descriptor with no OS handle, or a failed copy, ends the start with EBADF's text
            // before CreateProcessW is tried.
            const intptr_t os = s.fd < 0 ? -1 : _get_osfhandle(s.fd);
            childHandles[i] = os == -1 ? nullptr : inherited.copyOf(reinterpret_cast<HANDLE>(os));
            if (!childHandles[i]) {
                result.error = request.program + ": " + systemErrorText(EBADF);
                return result;
            }
        }
    }

    STARTUPINFOEXW info{};
    info.StartupInfo.cb = sizeof info;
    if (ownStreams) {
        info.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        info.StartupInfo.hStdInput = childHandles[0];
        info.StartupInfo.hStdOutput = childHandles[1];
        info.StartupInfo.hStdError = childHandles[2];
    }
    // Only these handles pass on: another thread's inheritable handles stay ours.
    std::vector<char> attributeSpace;
    bool listed = false;
    if (ownStreams && !inherited.all().empty()) {
        SIZE_T size = 0;
        // This first call only reports the size one attribute needs.
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        attributeSpace.resize(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributeSpace.data());
        // If the list cannot be built or filled, listed stays false and
        // EXTENDED_STARTUPINFO_PRESENT is left out of the flags.
        if (size > 0 && InitializeProcThreadAttributeList(list, 1, 0, &size)) {
            if (UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited.all().data(),
                                          inherited.all().size() * sizeof(HANDLE), nullptr, nullptr)) {
                info.lpAttributeList = list;
                listed = true;
            } else {
                DeleteProcThreadAttributeList(list);
            }
        }
    }

    // With no argv the program path alone is argv[0].
    const std::vector<std::string> argv = request.argv.empty() ? std::vector<std::string>{request.program} : request.argv;
    // Kept mutable: CreateProcessW may write into the command-line buffer it is given.
    std::wstring commandLine = wideFromUtf8(windowsCommandLine(argv));
    const std::wstring program = wideFromUtf8(request.program);
    const std::wstring folder = wideFromUtf8(request.workingDir);
    // The request's own environment, or this process's with the rebuilt PATH; wide text to match
    // CREATE_UNICODE_ENVIRONMENT.
    std::wstring environment = environmentBlock(request.environment ? *request.environment : childEnvironment());
    DWORD flags = CREATE_UNICODE_ENVIRONMENT | (listed ? EXTENDED_STARTUPINFO_PRESENT : 0);
    // Not in view: no console window of its own, and no Ctrl+C of ours reaches it.
    if (request.ownSession) flags |= CREATE_NO_WINDOW | CREATE_NEW_PROCESS_GROUP;
    PROCESS_INFORMATION started{};
    // Inheritance is asked for only when streams are handed over; with the list set, only its
    // handles reach the child.
    const BOOL ok = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, ownStreams ? TRUE : FALSE,
                                   flags, environment.data(), folder.empty() ? nullptr : folder.c_str(),
                                   &info.StartupInfo, &started);
    // Read before DeleteProcThreadAttributeList, which could replace the last error.
    const DWORD error = ok ? 0 : GetLastError();
    if (listed) DeleteProcThreadAttributeList(info.lpAttributeList);
    if (!ok) {
        result.error = request.program + ": " + startErrorText(error);
        return result;
    }
    // The thread handle is not needed; the process handle is kept by rememberChild under the pid,
    // for waitForExit and the launcher's polls.
    CloseHandle(started.hThread);
    result.pid = static_cast<int>(started.dwProcessId);
    rememberChild(result.pid, started.hProcess);
    return result;
}

int waitForExit(int pid) {
    // A pid of zero or less was never started; -1 also stands for no exit code from childExitCode.
    if (pid <= 0) return -1;
    return childExitCode(pid, ChildWait::UntilEnd).value_or(-1);
}

}  // namespace oralix
