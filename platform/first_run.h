// What a tool needs on the per-user drive C: before its first run.
#pragma once

#include <string>

namespace oralix {

// When the per-user drive C: does not exist yet (the user's first run), creates it with the
// folder `relativeFolder` ("/"-separated) inside. Later runs leave the drive as the user keeps
// it. False when the folders cannot be created.
bool prepareFirstRun(const std::string& driveC, const std::string& relativeFolder);

}  // namespace oralix
