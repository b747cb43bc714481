// voice_coverage: how much of a word list the built-in voice speaks whole (see tools/README.md).
#include <iostream>

#include "platform/files.h"
#include "synth/voice_coverage.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto files = oralix::makeSystemFiles();
    return oralix::runVoiceCoverageTool(args, *files, ORALIX_SOUND_FOLDER, std::cout, std::cerr);
}
