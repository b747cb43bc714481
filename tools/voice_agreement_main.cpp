// voice_agreement: how far the built-in voice's phonemes agree with espeak-ng's (see tools/README.md).
#include <iostream>

#include "platform/files.h"
#include "synth/voice_agreement.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto files = oralix::makeSystemFiles();
    return oralix::runVoiceAgreementTool(args, *files, ORALIX_SOUND_FOLDER, oralix::runEspeak, std::cout, std::cerr);
}
