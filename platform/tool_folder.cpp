// Tool folders on drive C: as the drive map sees it.
#include "platform/tool_folder.h"

#include "platform/drive_map.h"
#include "platform/file_system.h"

namespace oralix {

bool ensureToolFolder(const std::string& driveC, const std::string& relativeFolder) {
    std::string name = "C:\\" + relativeFolder;
    for (char& c : name)
        if (c == '/') c = '\\';
    const std::string folder = DriveMap(driveC, std::string()).hostPath(name, DriveMap::Text::Host);
    return !folder.empty() && createFolders(folder) == 0 && isDirectory(folder);
}

}  // namespace oralix
