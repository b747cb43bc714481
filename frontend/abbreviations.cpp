// Reading and looking up the abbreviations table.
#include "frontend/abbreviations.h"

#include "base/name_match.h"
#include "base/text.h"

namespace oralix::frontend {

// Line numbers count every line, blank and comment lines included, so they match the file's own
// numbering. A last line without a newline is still read.
AbbreviationTable AbbreviationTable::read(std::string_view text) {
    AbbreviationTable table;
    size_t lineNumber = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        if (line.empty() || line.front() == ';') continue;
        size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            table.linesWithoutEquals_.push_back(lineNumber);
            continue;
        }
        // Once the table is full, further entries are only counted. Lines without "=" are still
        // recorded after that.
        if (table.entries_.size() == kCapacity) {
            ++table.entriesDropped_;
            continue;
        }
        // The key is folded with foldName, as expansion() folds the word, so both sides compare
        // alike.
        table.entries_.push_back({foldName(trim(line.substr(0, equals))), std::string(trim(line.substr(equals + 1)))});
    }
    return table;
}

std::string_view AbbreviationTable::expansion(std::string_view word) const {
    std::string key = foldName(word);
    // This is a linear search where the first match wins, so of two lines with the same key, the
    // earlier one is used.
    for (const Entry& e : entries_)
        if (e.key == key) return e.expansion;
    return {};
}

}  // namespace oralix::frontend
