// First-run folders on the per-user drive.
#include "platform/first_run.h"

#include <filesystem>
#include <system_error>

namespace oralix {

bool prepareFirstRun(const std::string& driveC, const std::string& relativeFolder) {
    std::error_code ec;
    if (std::filesystem::exists(driveC, ec)) return true;
    std::filesystem::create_directories(std::filesystem::path(driveC) / relativeFolder, ec);
    return !ec;
}

}  // namespace oralix
