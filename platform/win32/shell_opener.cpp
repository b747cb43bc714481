// The desktop's "open" on Windows: programs start through the process launcher, and documents,
// folders and links go to the shell's "open" verb, which opens each with the program Windows
// has for it.
#include "platform/shell_opener.h"

#include "platform/file_system.h"
#include "platform/win32/command_line_quoting.h"
#include "platform/win32/shell_execute.h"

namespace oralix {

bool ShellOpener::open(const std::string& target, const std::vector<std::string>& arguments, const std::string& folder) {
    if (target.empty()) return false;
    const bool path = target.find_first_of("\\/:") != std::string::npos;
    std::string program = path ? (isExecutableFile(target) ? target : std::string()) : launcher_.findOnPath(target);
    if (!program.empty()) {
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        // Its chatter stays off the console's streams.
        return launcher_.start(argv, folder, ChildStreams::Hidden) > 0;
    }
    std::string parameters;
    for (const auto& a : arguments) parameters += (parameters.empty() ? "" : " ") + quotedArgument(a);
    return shellOpen(target, parameters, folder, ShellShow::Normal);
}

}  // namespace oralix
