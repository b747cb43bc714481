// Selection sampling (each line taken with probability needed/remaining) over a splitmix64
// stream; integer arithmetic only, so the choice does not depend on the platform's library.
#include "synth/word_sample.h"

#include <algorithm>

namespace oralix {

namespace {

struct SplitMix64 {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, bound), bound > 0: draws below 2^64 mod bound are thrown away, so there is
    // no modulo bias.
    uint64_t below(uint64_t bound) {
        uint64_t threshold = (0 - bound) % bound;
        uint64_t x = next();
        while (x < threshold) x = next();
        return x % bound;
    }
};

std::vector<std::string_view> nonEmptyLines(std::string_view list) {
    std::vector<std::string_view> lines;
    while (!list.empty()) {
        size_t nl = list.find('\n');
        std::string_view line = list.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) lines.push_back(line);
        if (nl == std::string_view::npos) break;
        list.remove_prefix(nl + 1);
    }
    return lines;
}

}  // namespace

std::vector<std::string> sampleWords(std::string_view list, size_t count, uint64_t seed) {
    std::vector<std::string_view> lines = nonEmptyLines(list);
    std::vector<std::string> chosen;
    chosen.reserve(std::min(count, lines.size()));
    SplitMix64 random{seed};
    size_t needed = count;
    for (size_t i = 0; i < lines.size() && needed > 0; ++i) {
        uint64_t remaining = lines.size() - i;
        if (needed >= remaining || random.below(remaining) < needed) {
            chosen.emplace_back(lines[i]);
            --needed;
        }
    }
    return chosen;
}

}  // namespace oralix
