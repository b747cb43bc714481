// The front end's prosody: any prosody file is read (a failure always tells its message), any
// diphone list is read, any text is cut into coded tokens, and any phoneme list becomes engine
// lines of the form "name milliseconds [position hertz]...".
#include <fstream>
#include <sstream>

#include "base/text.h"
#include "base/text_lines.h"
#include "frontend/diphone_list.h"
#include "frontend/intonation.h"
#include "frontend/prosody.h"
#include "frontend/prosody_config.h"
#include "frontend/tokenizer.h"
#include "fuzz/fuzz_check.h"

using namespace oralix;
using namespace oralix::frontend;

namespace {

// Read once, on the first input, through the static below. A file that gives no config aborts that
// first run, so every other case has a real config to work on.
ProsodyConfig shippedProsody() {
    std::ifstream in(std::string(ORALIX_FUZZ_VOICE_DIR) + "/../../aureatts/portug.pro", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    ProsodyReading r = readProsodyConfig(s.str());
    fuzz::check(r.config.has_value(), "the shipped prosody file reads");
    return *r.config;
}

// Tokenizes, then codes the tokens with the config's rules. Every coded line must hold at least
// four characters, with '|' at index 3 after the three-character code.
void checkCoded(std::string_view text, const ProsodyConfig& config) {
    for (const std::string& line : codeTokens(tokenize(text, config), config.rules))
        fuzz::check(line.size() >= 4 && line[3] == '|', "a coded token is a code of three and a bar");
}

// Comment lines (';') and empty lines are skipped. Every other line needs a name, then
// space-separated integers after its first space.
void checkEngineLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        if (line.empty() || line.front() == ';') continue;
        size_t space = line.find(' ');
        fuzz::check(space != std::string::npos, "a phone line has a duration");
        std::string_view rest = std::string_view(line).substr(space + 1);
        size_t fields = 0;
        while (!rest.empty()) {
            size_t next = rest.find(' ');
            fuzz::check(toInteger(rest.substr(0, next)).has_value(), "durations and targets are whole numbers");
            ++fields;
            rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
        }
        // One duration plus whole pairs gives an odd count: "a 80 50 120" has 3 fields and passes,
        // "a 80 50" has 2 and aborts.
        fuzz::check(fields % 2 == 1, "targets come in pairs after the duration");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Both statics are built once per process and shared by every input; the five-line diphone
    // list is fixed.
    static const ProsodyConfig shipped = shippedProsody();
    static const DiphoneList diphones = DiphoneList::read("_ _\n_ a\na _\na p\np a\n");
    if (size == 0) return 0;
    // The first byte chooses what the rest is: a prosody file, a diphone list, a text or a
    // phoneme list.
    std::string_view rest = fuzz::asText(data + 1, size - 1);
    switch (data[0] % 4) {
        case 0: {
            ProsodyReading r = readProsodyConfig(std::string(rest));
            fuzz::check(r.config.has_value() || !r.messages.empty(), "a failed reading tells why");
            if (r.config) {
                for (const IntonationRule& rule : r.config->rules)
                    fuzz::check(rule.code.size() == 3, "codes have three characters");
                // A fixed text is coded with each accepted config, so that rules read from fuzzed
                // bytes are actually applied.
                checkCoded("o gato, onde?", *r.config);
            }
            break;
        }
        case 1: {
            DiphoneList list = DiphoneList::read(rest);
            for (const std::string& d : list.diphones())
                fuzz::check(d.find('-') != std::string::npos, "a diphone has its dash");
            break;
        }
        case 2:
            checkCoded(rest, shipped);
            break;
        default: {
            std::vector<std::string> phonemes;
            for (std::string_view line : textLines(rest)) phonemes.emplace_back(line);
            // Only selectors with data[0] % 4 == 3 reach here, yet the same byte sets both
            // factors. Pitch takes -11 to 11 and duration 0 to 14; data[0] = 3 gives -8 and 3.
            ProsodyFactors factors{pitchFactorFor(data[0] % 23 - 11), durationFactorFor(data[0] % 15)};
            checkEngineLines(engineLines(phonemes, shipped, diphones, factors));
            break;
        }
    }
    return 0;
}
