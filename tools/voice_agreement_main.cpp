// voice_agreement: how far the built-in voice's phonemes, or the natural voice front end's,
// agree with espeak-ng's (see tools/README.md).
#include <iostream>

#include "platform/files.h"
#include "synth/voice_agreement.h"
#include "front_end_words.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto files = oralix::makeSystemFiles();
    oralix::FrontEndChoice frontEnd{oralix::openFrontEndWords, ORALIX_FRONT_END_FOLDER};
    return oralix::runVoiceAgreementTool(args, *files, ORALIX_SOUND_FOLDER, oralix::runEspeak, std::cout, std::cerr,
                                         frontEnd);
}
