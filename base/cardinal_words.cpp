// Portuguese cardinal numbers over a caller's table of words.
#include "base/cardinal_words.h"

namespace oralix {

namespace {

// The words of one group of three digits.
std::string groupWords(int h, int t, int u, const CardinalWordTable& words) {
    // An all-zero group says nothing, so the caller leaves out its scale word too.
    if (h == 0 && t == 0 && u == 0) return {};
    // Exactly one hundred uses its own word; from 101 on, the hundreds word is used, followed by "
    // e ".
    if (h == 1 && t == 0 && u == 0) return std::string(words.hundredExactly);
    std::string w;
    if (h != 0) {
        w += words.hundreds[static_cast<size_t>(h)];
        if (t == 0 && u == 0) return w;
        w += " e ";
    }
    // Ten to nineteen are one word from teens, chosen by the units digit, with no " e " inside.
    if (t == 1) return w += words.teens[static_cast<size_t>(u)];
    if (t >= 2) {
        w += words.tens[static_cast<size_t>(t)];
        if (u == 0) return w;
        w += " e ";
    }
    if (u != 0) w += words.units[static_cast<size_t>(u)];
    return w;
}

}  // namespace

std::string cardinalWords(uint64_t n, const CardinalWordTable& words) {
    if (n == 0) return std::string(words.units[0]);
    // Only the last 15 digits are kept, padded with zeros so that each of the five groups has
    // three digits: 1234 becomes 000000000001234.
    std::string digits = std::to_string(n % 1000000000000000ULL);
    digits.insert(0, 15 - digits.size(), '0');
    std::array<std::string, 5> groups;
    int last = -1;
    for (size_t i = 0; i < 5; ++i) {
        int h = digits[i * 3] - '0', t = digits[i * 3 + 1] - '0', u = digits[i * 3 + 2] - '0';
        std::string w = groupWords(h, t, u, words);
        // Groups 0 to 3 get a scale word, the singular one only when the group is exactly 1; group
        // 4 has none.
        if (i < 4 && !w.empty()) {
            bool one = h == 0 && t == 0 && u == 1;
            w += ' ';
            w += one ? words.scaleOne[i] : words.scaleMany[i];
        }
        // `last` ends as the index of the last group that says anything.
        if (!groups[i].assign(w).empty()) last = static_cast<int>(i);
    }
    std::string result, separator;
    for (int i = 0; i <= last; ++i) {
        const std::string& w = groups[static_cast<size_t>(i)];
        // "e " goes only before the last group said, and only after an earlier one was said: 1234
        // gives "um mil " then "e duzentos e trinta e quatro".
        if (i == last) result += separator;
        result += w;
        if (!w.empty()) separator = "e ";
    }
    // "um mil" is said "mil"; "um milhão" keeps its "um".
    if (result.rfind("um mil", 0) == 0 && result.rfind("um milh", 0) != 0) result.erase(0, 3);
    return result;
}

}  // namespace oralix
