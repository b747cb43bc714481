// The desktop's "open" on Windows: programs start through the process launcher, and documents,
// folders and links go to ShellExecuteExW, which opens each with the program Windows has for it.
#include "platform/shell_opener.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/file_system.h"
#include "platform/win32/command_line_quoting.h"
#include "platform/win32/wide_text.h"

namespace oralix {

bool ShellOpener::open(const std::string& target, const std::vector<std::string>& arguments, const std::string& folder) {
    if (target.empty()) return false;
    const bool path = target.find_first_of("\\/:") != std::string::npos;
    std::string program = path ? (isExecutableFile(target) ? target : std::string()) : launcher_.findOnPath(target);
    if (!program.empty()) {
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        // Its chatter stays off the console's streams.
        return launcher_.start(argv, folder, ChildStreams::Hidden) > 0;
    }
    std::string parameters;
    for (const auto& a : arguments) parameters += (parameters.empty() ? "" : " ") + quotedArgument(a);
    const std::wstring file = wideFromUtf8(target), params = wideFromUtf8(parameters), dir = wideFromUtf8(folder);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // No message box of Windows' own: a failure is the caller's to say.
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.lpVerb = L"open";
    info.lpFile = file.c_str();
    info.lpParameters = params.empty() ? nullptr : params.c_str();
    info.lpDirectory = dir.empty() ? nullptr : dir.c_str();
    info.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&info) != FALSE;
}

}  // namespace oralix
