// Tool folders on the per-user drive.
#include "platform/tool_folder.h"

#include <filesystem>
#include <system_error>

namespace oralix {

bool ensureToolFolder(const std::string& driveC, const std::string& relativeFolder) {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::path(driveC) / relativeFolder;
    if (std::filesystem::is_directory(folder, ec)) return true;
    std::filesystem::create_directories(folder, ec);
    return !ec && std::filesystem::is_directory(folder, ec);
}

}  // namespace oralix
