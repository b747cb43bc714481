// Folders a tool keeps on drive C: (the per-user folder, or the real drive where the host has
// drive letters).
#pragma once

#include <string>

namespace oralix {

// Makes sure `relativeFolder` ("/"-separated, UTF-8) exists on drive C: as the drive map sees it
// with `driveC` as its folder, creating what is missing. False when it cannot be made (the
// drive's folder is not a folder, no space...).
bool ensureToolFolder(const std::string& driveC, const std::string& relativeFolder);

}  // namespace oralix
