// roteirix FILE [ARGS...]: runs a script file with the interpreter and the console.
#include <cstdio>

#include "app/options.h"
#include "app/program.h"
#include "app/script_loader.h"
#include "base/cp1252.h"
#include "engine/program_store.h"
#include "platform/files.h"

using namespace oralix;

int main(int argc, char** argv) {
    std::string error;
    auto options = parseOptions(argc, argv, true, error);
    if (!options) {
        std::fprintf(stderr, "roteirix: %s\n%s", error.c_str(), usage("roteirix", true).c_str());
        return kExitUsage;
    }
    const std::string& file = options->positional.front();
    std::string bytes;
    if (!makeSystemFiles()->readFile(file, bytes, error)) {
        std::fprintf(stderr, "roteirix: cannot read the script: %s\n", error.c_str());
        return kExitUsage;
    }
    std::vector<std::string> lines = splitScript(bytes);
    if (lines.size() > static_cast<size_t>(ProgramStore::kMaxLines)) {
        std::fprintf(stderr, "roteirix: %s has %zu lines; a script may have at most %d\n", file.c_str(), lines.size(),
                     ProgramStore::kMaxLines);
        return kExitUsage;
    }
    std::vector<std::string> args;
    for (const auto& a : options->positional) args.push_back(isValidUtf8(a) ? utf8ToCp1252(a) : a);
    return runProgram(*options, "roteirix", args, lines);
}
