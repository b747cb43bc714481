// The abbreviations the text front end expands ("Sr." said "senhor"): a text of lines
// "key = expansion", read into a table looked up by upper-cased word.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace oralix::frontend {

class AbbreviationTable {
public:
    static constexpr size_t kCapacity = 2000;

    // Reads the text of an abbreviations file. Each line is trimmed; empty lines and lines
    // starting with ";" are comments. The key is the text before the first "=", trimmed and
    // upper-cased; the expansion the trimmed text after it. A line without "=" is not an entry
    // and its number (from 1) is kept in linesWithoutEquals() so that the caller can say so;
    // entries beyond kCapacity are counted in entriesDropped().
    static AbbreviationTable read(std::string_view text);

    // The expansion of the first key equal to the upper-cased word (the upper-casing of names:
    // accented letters too, "pág" = "PÁG"); empty when none is.
    std::string_view expansion(std::string_view word) const;

    size_t size() const { return entries_.size(); }
    const std::vector<size_t>& linesWithoutEquals() const { return linesWithoutEquals_; }
    size_t entriesDropped() const { return entriesDropped_; }

private:
    struct Entry {
        std::string key;
        std::string expansion;
    };
    std::vector<Entry> entries_;
    std::vector<size_t> linesWithoutEquals_;
    size_t entriesDropped_ = 0;
};

}  // namespace oralix::frontend
