// roteirix FILE [ARGS...]: runs a script file with the interpreter and the console.
#include <cstdio>

#include "app/options.h"
#include "app/program.h"
#include "app/script_loader.h"
#include "base/cp1252.h"
#include "platform/environment.h"

using namespace oralix;

// The third argument is true here and false in timbrix, matching the flag each passes to usage; an
// empty result means the arguments were refused, with the reason in `error`.
int main(int argc, char** argv) {
    std::string error;
    auto options = parseOptions(argc, argv, true, error);
    if (!options) {
        std::fprintf(stderr, "roteirix: %s\nUse roteirix --help para ver as opções.\n", error.c_str());
        return kExitUsage;
    }
    if (options->help) {
        std::fputs(usage("roteirix", true).c_str(), stdout);
        return kExitNormal;
    }
    std::vector<std::string> lines;
    // The first positional argument names the script file; a script that cannot be loaded exits
    // with the usage status, the same as bad options.
    if (!loadScript(options->positional.front(), lines, error)) {
        std::fprintf(stderr, "roteirix: %s\n", error.c_str());
        return kExitUsage;
    }
    std::vector<std::string> args;
    // Every positional argument is passed on, the script path included, so the script sees its own
    // path first; each one is converted to Windows-1252 when it is valid UTF-8.
    for (const auto& a : options->positional) args.push_back(cp1252FromEither(a));
    return runProgram(*options, readEnvironment(), "roteirix", args, lines);
}
