// timbrix: runs the built-in sound-scheme script.
#include <cstdio>

#include "app/builtin_script.h"
#include "app/options.h"
#include "app/program.h"
#include "platform/first_run.h"
#include "platform/paths.h"

using namespace oralix;

int main(int argc, char** argv) {
    std::string error;
    auto options = parseOptions(argc, argv, false, error);
    if (!options) {
        std::fprintf(stderr, "timbrix: %s\n%s", error.c_str(), usage("timbrix", false).c_str());
        return kExitUsage;
    }
    // The tool keeps its saved schemes in C:\oxhome\timbrix\esquemas, made on the first run.
    if (!prepareFirstRun(settingsFolder() + "/drive_c", "oxhome/timbrix/esquemas"))
        std::fprintf(stderr, "timbrix: n\xC3\xA3o foi poss\xC3\xADvel criar a pasta do programa\n");
    std::vector<std::string> lines;
    for (auto l : builtinScriptLines()) lines.emplace_back(l);
    return runProgram(*options, "timbrix", {argc > 0 ? argv[0] : "timbrix"}, lines);
}
