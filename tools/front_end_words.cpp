// The natural voice's front end as a reader of single words for voice_agreement.
#include "front_end_words.h"

#include <memory>

#include "frontend/letter_rules.h"
#include "frontend/phoneme_list.h"

namespace oralix {

bool openFrontEndWords(Files& files, const std::string& folder, CommonReader& reader, std::string& failure) {
    std::string rulesText, exceptionsText, error;
    // Reads both files in order and stops at the first one that cannot be read, naming its full
    // path.
    for (auto [name, text] : {std::pair{"portug.nrl", &rulesText}, std::pair{"portug.exc", &exceptionsText}}) {
        std::string path = folder + "/" + name;
        if (!files.readFile(path, *text, error)) {
            failure = "cannot read the front end's " + path + ": " + error;
            return false;
        }
    }
    // Held by a shared pointer so that each copy of the reader keeps the loaded rules alive after
    // this function returns.
    auto rules = std::make_shared<frontend::FrontEndRules>();
    rules->load(rulesText, exceptionsText);
    reader = [rules](const std::string& word) {
        // Each word is prefixed with "555|" and passed as a one-line list, so it is read as a
        // single token.
        return commonFromFrontEnd(frontend::buildPhonemeList({"555|" + word}, *rules));
    };
    return true;
}

}  // namespace oralix
