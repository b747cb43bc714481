// The realistic input of the engine tests: three Brazilian Portuguese sentences as phone lines,
// written by hand in espeak-ng's `--pho` layout for a Brazilian voice (tab-separated name,
// duration and plain position-pitch pairs).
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
