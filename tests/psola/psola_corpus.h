// The realistic input of the engine tests: espeak-ng's own phone input for the Brazilian MBROLA
// voice name mb-br1 (`espeak-ng -v mb-br1 --pho`) over twelve everyday sentences, each ended by
// a flush line; made by tools/make_pho_corpus.sh.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace oralix {

inline std::string psolaCorpusText() {
    std::ifstream in(std::string(ORALIX_TEST_SOURCE_DIR) + "/psola/pho_corpus.pho", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace oralix
