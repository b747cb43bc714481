// cmd /c LINE: the command interpreter that scripts run; runs the line (or, without /c, the lines
// of standard input) and ends with the last command's exit code.
#include <iostream>
#include <string>
#include <vector>

#include "winshim/cmd_shell.h"
#include "platform/environment.h"
#include "platform/file_system.h"

using namespace oralix;

namespace {

// An exit code for the host: Windows codes are 32 bits, a process status 8; a failure stays one.
int hostStatus(int code) {
    int low = code & 0xFF;
    return (code != 0 && low == 0) ? 1 : low;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto files = makeSystemFiles();
    DriveMap drives(readEnvironment());
    CmdShell shell(*files, drives);
    auto isProgram = [&](std::string_view name) {
        std::string host = drives.hostPath(name, DriveMap::Text::Either);
        return !host.empty() && isRegularFile(host);
    };
    if (auto line = parseCmdInvocation(args, isProgram)) return hostStatus(shell.runLine(*line));
    std::string line;
    while (!shell.exitRequested() && std::getline(std::cin, line)) shell.runLine(line);
    return hostStatus(shell.errorLevel());
}
