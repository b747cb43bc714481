// voice_joins: clicks at the built-in voice's unit joins and its level jumps beside espeak-ng's
// (see tools/README.md).
#include <iostream>

#include "platform/files.h"
#include "synth/voice_joins.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto files = oralix::makeSystemFiles();
    return oralix::runVoiceJoinsTool(args, *files, ORALIX_SOUND_FOLDER, oralix::systemEspeakSpeaker(), std::cout,
                                     std::cerr);
}
