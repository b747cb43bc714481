// The entry sequence shared by both executables: build the console, speech and interpreter from
// the options, start the interpreter, store the lines, run them and report the outcome.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"

namespace oralix {

// Exit statuses of both executables.
enum ExitStatus { kExitNormal = 0, kExitRunError = 1, kExitUsage = 2, kExitConsoleClosed = 3, kExitVoiceFailed = 4 };

// `args` are the command-line arguments as the script sees them (the first names the program).
// Returns the exit status.
int runProgram(const Options& options, std::string_view programName, const std::vector<std::string>& args,
               const std::vector<std::string>& lines);

}  // namespace oralix
