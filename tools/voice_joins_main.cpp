// voice_joins: clicks at the built-in voice's unit joins, or at the natural voice's diphone
// joins with --natural, and its level jumps beside espeak-ng's (see tools/README.md).
#include <iostream>

#include "natural_voice_sentences.h"
#include "platform/files.h"
#include "synth/voice_joins.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto files = oralix::makeSystemFiles();
    oralix::NaturalVoiceChoice natural{oralix::openNaturalVoiceSentences, ORALIX_NATURAL_VOICE_FOLDER};
    return oralix::runVoiceJoinsTool(args, *files, ORALIX_SOUND_FOLDER, oralix::systemEspeakSpeaker(), std::cout,
                                     std::cerr, natural);
}
