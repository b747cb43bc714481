// The translator: any text is translated with the voice's rules; any rules file and any
// exceptions file are loaded and used.
#include <fstream>
#include <sstream>

#include "fuzz/fuzz_check.h"
#include "synth/translator.h"

using namespace oralix;

namespace {

std::string voiceFile(const char* name) {
    std::ifstream in(std::string(ORALIX_FUZZ_VOICE_DIR) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    fuzz::check(in.good() || in.eof(), "the voice's files are readable");
    return s.str();
}

constexpr std::string_view kSample = "Ol\xE1, mundo! A\xE7\xE3o 123 e-mail x@y.com PQRST.";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string rules = voiceFile("regras.rgr");
    static const std::string exceptions = voiceFile("portug.exc");
    static Translator voice = [] {
        Translator t;
        t.loadRulesText(rules);
        t.loadExceptionsText(exceptions);
        return t;
    }();
    if (size == 0) return 0;
    // The first byte chooses what the rest is: a text, a rules file or an exceptions file.
    std::string_view rest = fuzz::asText(data + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            voice.translateText(rest);
            break;
        case 1: {
            Translator t;
            t.loadRulesText(rest);
            t.translateText(kSample);
            break;
        }
        default: {
            Translator t;
            t.loadRulesText(rules);
            t.loadExceptionsText(rest);
            t.translateText(kSample);
            t.translateText(rest);
            break;
        }
    }
    return 0;
}
