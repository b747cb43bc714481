// Seeded selection sampling over the lines of a word list.
#include "synth/word_sample.h"

#include <algorithm>

namespace oralix {

namespace {

// splitmix64: a small generator whose output is fixed by its seed alone.
struct WordSampleRandom {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
};

}  // namespace

std::vector<std::string_view> wordListLines(std::string_view list) {
    std::vector<std::string_view> lines;
    while (!list.empty()) {
        size_t end = list.find('\n');
        std::string_view line = list.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) lines.push_back(line);
        if (end == std::string_view::npos) break;
        list.remove_prefix(end + 1);
    }
    return lines;
}

std::vector<std::string> sampleWords(std::string_view list, size_t count, uint64_t seed) {
    std::vector<std::string_view> lines = wordListLines(list);
    WordSampleRandom random{seed};
    std::vector<std::string> chosen;
    chosen.reserve(std::min(count, lines.size()));
    // Each line is taken with the chance (still wanted) / (still left): exactly count lines,
    // every set of them equally likely.
    for (size_t i = 0; i < lines.size() && chosen.size() < count; ++i) {
        uint64_t left = lines.size() - i;
        if (random.next() % left < count - chosen.size()) chosen.emplace_back(lines[i]);
    }
    return chosen;
}

}  // namespace oralix
