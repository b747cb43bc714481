// Giving each token its intonation code.
#include "frontend/intonation.h"

#include <string_view>

namespace oralix::frontend {

namespace {

// The class of a token line: its characters 2-3, "," for "[,,],".
std::string_view lineClass(std::string_view line) { return line.size() > 1 ? line.substr(1, 2) : std::string_view(); }

bool patternMatches(std::string_view pattern, std::string_view wordClass) {
    // An empty pattern matches any class, including the empty class beyond the ends of the
    // utterance.
    return pattern.empty() || pattern == wordClass;
}

std::string codeFor(std::string_view previous, std::string_view current, std::string_view next,
                    const std::vector<IntonationRule>& rules) {
    // Rules are tried in their order and the first one fitting all three classes wins.
    for (const IntonationRule& s : rules)
        if (patternMatches(s.previous, previous) && patternMatches(s.current, current) && patternMatches(s.next, next))
            return s.code;
    return std::string(kNeutralCode);
}

}  // namespace

std::vector<std::string> codeTokens(const std::vector<std::string>& tokens, const std::vector<IntonationRule>& rules) {
    std::vector<std::string_view> lines;
    // Empty tokens are dropped first, so they are never taken as a neighbour.
    for (const std::string& t : tokens)
        if (!t.empty()) lines.push_back(t);
    std::vector<std::string> coded;
    coded.reserve(lines.size());
    char previousLastDigit = '5';
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view previous = i > 0 ? lineClass(lines[i - 1]) : std::string_view();
        std::string_view next = i + 1 < lines.size() ? lineClass(lines[i + 1]) : std::string_view();
        std::string code = codeFor(previous, lineClass(lines[i]), next, rules);
        // With a previous code "135", a code "?24" becomes "524"; the "4" then passes to the next
        // token, and a code shorter than three characters passes "5".
        if (!code.empty() && code.front() == '?') code.front() = previousLastDigit;
        previousLastDigit = code.size() >= 3 ? code[2] : '5';
        // The text starts after the four characters of the bracketed class: "[AB]casa" gives
        // "casa".
        std::string_view text = lines[i].size() > 4 ? lines[i].substr(4) : std::string_view();
        coded.push_back(code + "|" + std::string(text));
    }
    return coded;
}

}  // namespace oralix::frontend
