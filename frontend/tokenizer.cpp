// Cutting the normalised text into tokens.
#include "frontend/tokenizer.h"

#include "base/text.h"
#include "frontend/letters.h"

namespace oralix::frontend {

namespace {
// Opens the list and follows every sentence-ending token, so a text that is all trimmable
// characters still gives the one line "[--]".
constexpr std::string_view kBoundary = "[--]";
constexpr std::string_view kUnknownClass = "XX";
}  // namespace

std::vector<std::string> tokenize(std::string_view text, const ProsodyConfig& config) {
    std::vector<std::string> tokens{std::string(kBoundary)};
    size_t i = 0;
    while (true) {
        while (i < text.size() && isTrimmable(text[i])) ++i;
        if (i == text.size()) break;
        std::string token;  // the token's own text: a word, or a sign doubled
        std::string line;
        // Two or more dots make one token; a lone dot falls to the sign branch as "[..].". Both
        // start with '.', so either one is followed by a boundary.
        if (text[i] == '.' && i + 1 < text.size() && text[i + 1] == '.') {
            while (i < text.size() && text[i] == '.') ++i;
            token = ".-";
            line = "[.-].";
        } else if (!isLetter(text[i])) {
            token = std::string(2, text[i]);
            line = "[" + token + "]" + text[i];
            ++i;
        } else {
            size_t start = i;
            while (i < text.size() && isLetter(text[i])) ++i;
            token = std::string(text.substr(start, i - start));
            // The key table is looked up by the upper-cased word, but the line keeps the word as
            // typed: "gato" is looked up as "GATO" and gives "[XX]gato" when absent.
            std::string_view wordClass = config.wordClass(upperCase(token)).value_or(kUnknownClass);
            line = "[" + std::string(wordClass) + "]" + token;
        }
        tokens.push_back(std::move(line));
        if (token.front() == '!' || token.front() == '.' || token.front() == '?') tokens.emplace_back(kBoundary);
    }
    return tokens;
}

}  // namespace oralix::frontend
