// ShellExecuteExW with the "open" verb.
#include "platform/win32/shell_execute.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/win32/wide_text.h"

namespace oralix {

bool shellOpen(const std::string& file, const std::string& parameters, const std::string& folder, ShellShow show, void** process) {
    if (process) *process = nullptr;
    if (file.empty()) return false;
    const std::wstring wideFile = wideFromUtf8(file), params = wideFromUtf8(parameters), dir = wideFromUtf8(folder);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // The call returns once the program is started (this thread may go on at once), and shows
    // no dialog of its own ("open with", errors).
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC | (process ? SEE_MASK_NOCLOSEPROCESS : 0);
    info.lpVerb = L"open";
    info.lpFile = wideFile.c_str();
    info.lpParameters = params.empty() ? nullptr : params.c_str();
    info.lpDirectory = dir.empty() ? nullptr : dir.c_str();
    info.nShow = show == ShellShow::Hidden ? SW_HIDE : SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info)) return false;
    if (process) *process = info.hProcess;
    return true;
}

}  // namespace oralix
