/*
 * Builds the Windows-1252 sentence naming a facility not yet built for Windows, and prints a text
 * once per process on standard error. sayOnceOnStandardError keeps every text already printed in a
 * mutex-guarded set shared by all threads, so a repeat from any caller is dropped; each printed
 * line is converted to UTF-8 and prefixed with the program's name taken from the executable path.
 */
#include "platform/win32/missing_facility.h"

#include <cstdio>
#include <mutex>
#include <set>

#include "base/cp1252.h"
#include "platform/win32/executable_path.h"
#include "platform/win32/wide_text.h"

namespace oralix {

namespace {

// The program's name as its other messages begin ("roteirix", "timbrix"): the executable's file
// name without its folder and ".exe".
std::string runningProgramName() {
    std::wstring path = executablePath();
    const size_t slash = path.find_last_of(L"\\/");
    if (slash != std::wstring::npos) path.erase(0, slash + 1);
    const size_t dot = path.rfind(L'.');
    // "C:\bin\timbrix.exe" gives "timbrix"; dot > 0 keeps a name that only begins with a dot
    // whole; an empty path gives no prefix below.
    if (dot != std::wstring::npos && dot > 0) path.erase(dot);
    return utf8FromWide(path);
}

}  // namespace

std::string notYetOnWindows(std::string_view what) { return std::string(what) + " ainda n\xE3o existe nesta vers\xE3o para Windows"; }

void sayNotYetOnWindowsOnce(std::string_view what) { sayOnceOnStandardError(notYetOnWindows(what)); }

void sayOnceOnStandardError(std::string_view text) {
    static std::mutex lock;
    static std::set<std::string, std::less<>> said;
    std::lock_guard<std::mutex> hold(lock);
    // emplace fails for a text already in the set, so only the first call with it prints.
    if (!said.emplace(text).second) return;
    const std::string program = runningProgramName();
    std::fprintf(stderr, "%s%s%s\n", program.c_str(), program.empty() ? "" : ": ", cp1252ToUtf8(text).c_str());
    std::fflush(stderr);
}

}  // namespace oralix
