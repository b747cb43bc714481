// A fixed sample of a word list: the same seed gives the same words on every machine and
// standard library, so measurements over a sample can be compared between runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace oralix {

// Debian's Brazilian Portuguese word list (package wbrazilian), UTF-8.
inline constexpr std::string_view kBrazilianWordList = "/usr/share/dict/brazilian";

// The words of a list: its lines without the line ends' \r, empty lines left out.
std::vector<std::string_view> wordListLines(std::string_view list);

// count lines of a word list (one word a line; empty lines and a line end's \r are dropped),
// drawn without repeats by a seeded splitmix64 and returned in list order. The whole list
// when it has no more than count words.
std::vector<std::string> sampleWords(std::string_view list, size_t count, uint64_t seed);

}  // namespace oralix
