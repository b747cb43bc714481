// timbrix: runs the built-in sound-scheme script.
#include <cstdio>

#include "app/builtin_script.h"
#include "app/options.h"
#include "app/program.h"
#include "platform/tool_folder.h"
#include "platform/environment.h"

using namespace oralix;

int main(int argc, char** argv) {
    std::string error;
    auto options = parseOptions(argc, argv, false, error);
    if (!options) {
        std::fprintf(stderr, "timbrix: %s\nUse timbrix --help para ver as opções.\n", error.c_str());
        return kExitUsage;
    }
    if (options->help) {
        std::fputs(usage("timbrix", false).c_str(), stdout);
        return kExitNormal;
    }
    // The tool keeps its saved schemes in C:\oxhome\timbrix\esquemas, made when missing (the
    // first run). When it cannot be made, the script itself tells the user it found no folder.
    Environment env = readEnvironment();
    ensureToolFolder(env.driveC(), "oxhome/timbrix/esquemas");
    std::vector<std::string> lines;
    for (auto l : builtinScriptLines()) lines.emplace_back(l);
    return runProgram(*options, env, "timbrix", {argc > 0 ? argv[0] : "timbrix"}, lines);
}
