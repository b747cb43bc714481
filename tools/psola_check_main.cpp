// psola_check: how the synthesis engine's output meets its input (see tools/README.md).
#include <iostream>

#include "platform/files.h"
#include "psola/check_tool.h"

int main(int argc, char** argv) {
    // The arguments after the program name.
    std::vector<std::string> args(argv + 1, argv + argc);
    auto files = oralix::makeSystemFiles();
    // The tool reaches files only through these two callbacks, which capture files by reference
    // and are valid while main runs. Its text goes through the standard streams.
    oralix::CheckToolIo io{
        [&](const std::string& path, std::string& bytes, std::string& error) { return files->readFile(path, bytes, error); },
        [&](const std::string& path, std::string_view bytes, std::string& error) {
            return files->writeFileAtomic(path, bytes, error);
        },
        std::cin, std::cout, std::cerr};
    // The tool's return value is the process exit status.
    return oralix::runPsolaCheck(args, io);
}
