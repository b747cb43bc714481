// The entry sequence shared by both executables: build the console, speech and interpreter from
// the options, start the interpreter, store the lines, run them and report the outcome.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "platform/environment.h"

namespace oralix {

// Exit statuses of both executables.
enum ExitStatus { kExitNormal = 0, kExitRunError = 1, kExitUsage = 2, kExitConsoleClosed = 3, kExitVoiceFailed = 4 };

// `env` is what the program took from its surroundings when it started; `args` are the
// command-line arguments as the script sees them (the first names the program). Returns the
// exit status.
int runProgram(const Options& options, const Environment& env, std::string_view programName, const std::vector<std::string>& args,
               const std::vector<std::string>& lines);

}  // namespace oralix
