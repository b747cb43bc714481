// The desktop's "open", through the process launcher.
#include "platform/shell_opener.h"

#include "platform/file_system.h"

namespace oralix {

bool ShellOpener::open(const std::string& target, const std::vector<std::string>& arguments, const std::string& folder) {
    if (target.empty()) return false;
    // A target holding '/' is taken as a path and used only if it is executable; any other target
    // is looked up on PATH.
    std::string program = target.find('/') != std::string::npos ? (isExecutableFile(target) ? target : std::string())
                                                                 : launcher_.findOnPath(target);
    std::vector<std::string> argv;
    if (!program.empty()) {
        argv.push_back(program);
        argv.insert(argv.end(), arguments.begin(), arguments.end());
    } else {
        // When no program was found, xdg-open gets the target alone and the arguments are dropped.
        std::string opener = launcher_.findOnPath("xdg-open");
        if (opener.empty()) return false;
        argv = {opener, target};
    }
    // Its chatter stays off the console's streams.
    return launcher_.start(argv, folder, ChildStreams::Hidden) > 0;
}

}  // namespace oralix
