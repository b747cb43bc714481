// The desktop's "open": runs a program with parameters, or hands a document or link to the
// desktop's opener (xdg-open). Returns at once; the program runs on its own, hidden.
#pragma once

#include <string>
#include <vector>

#include "platform/process.h"

namespace oralix {

class ShellOpener {
public:
    // Opens `target` (a host path, a program name found on PATH, or a document or link) in
    // `folder` (ours when empty): a program runs with the arguments, anything else goes to
    // xdg-open. False when nothing could be started.
    bool open(const std::string& target, const std::vector<std::string>& arguments, const std::string& folder);

private:
    ProcessLauncher launcher_;
};

}  // namespace oralix
