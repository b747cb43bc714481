#include "platform/win32/missing_facility.h"

#include <cstdio>
#include <mutex>
#include <set>

#include "base/cp1252.h"

namespace oralix {

std::string notYetOnWindows(std::string_view what) { return std::string(what) + " ainda n\xE3o existe nesta vers\xE3o para Windows"; }

void sayNotYetOnWindowsOnce(std::string_view what) { sayOnceOnStandardError(notYetOnWindows(what)); }

void sayOnceOnStandardError(std::string_view text) {
    static std::mutex lock;
    static std::set<std::string, std::less<>> said;
    std::lock_guard<std::mutex> hold(lock);
    if (!said.emplace(text).second) return;
    std::fprintf(stderr, "%s\n", cp1252ToUtf8(text).c_str());
    std::fflush(stderr);
}

}  // namespace oralix
