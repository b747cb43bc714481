// timbrix: runs the built-in sound-scheme script.
#include <cstdio>

#include "app/builtin_script.h"
#include "app/options.h"
#include "app/program.h"

using namespace oralix;

int main(int argc, char** argv) {
    std::string error;
    auto options = parseOptions(argc, argv, false, error);
    if (!options) {
        std::fprintf(stderr, "timbrix: %s\n%s", error.c_str(), usage("timbrix", false).c_str());
        return kExitUsage;
    }
    std::vector<std::string> lines;
    for (auto l : builtinScriptLines()) lines.emplace_back(l);
    return runProgram(*options, "timbrix", {argc > 0 ? argv[0] : "timbrix"}, lines);
}
