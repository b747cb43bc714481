// Folders a tool keeps on the per-user drive C:.
#pragma once

#include <string>

namespace oralix {

// Makes sure `relativeFolder` ("/"-separated) exists inside the drive's folder, creating what
// is missing. False when it cannot be made (the drive's folder is not a folder, no space...).
bool ensureToolFolder(const std::string& driveC, const std::string& relativeFolder);

}  // namespace oralix
