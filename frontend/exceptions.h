// The front end's exceptions dictionary: whole words whose spelling the letter-to-sound rules
// would read wrongly, each with the spelling the rules read instead ("BOLO=BÔLO"). Read from
// the text of the voice folder's exceptions file (portug.exc).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace oralix::frontend {

class ExceptionDictionary {
public:
    static constexpr size_t kCapacity = 15000;
    static constexpr size_t kLineLength = 255;

    // Adds the pairs of an exceptions text to those already read: one "WORD=REPLACEMENT" a
    // line, upper-cased; the line is cut to its first 255 characters, the word is the text
    // before the first "=" and the replacement the text after it up to the next "|" (or the
    // end), both trimmed of blanks. Empty lines and lines with an empty word are skipped.
    // Reading stops at 15000 entries; the lines left unread are counted in linesDropped().
    // A word listed twice keeps its later replacement, so a correction can be appended.
    void read(std::string_view text);
    void clear();

    // The replacement of an upper-cased word. A word not listed that ends in S or M is looked
    // up without that letter (repeatedly), and the letters taken off are appended again to
    // whatever is found: with "FESTA=FÉSTA", "FESTAS" gives "FÉSTAS". A word not found at all
    // comes back as it is.
    std::string replace(std::string_view word) const;

    size_t size() const { return entries_.size(); }
    size_t linesDropped() const { return linesDropped_; }

private:
    struct Entry {
        std::string word;
        std::string replacement;
    };
    const Entry* find(std::string_view word) const;

    std::vector<Entry> entries_;  // sorted by word in byte order, words unique
    size_t linesRead_ = 0;        // entries read so far, duplicates included (the cap counts them)
    size_t linesDropped_ = 0;
};

}  // namespace oralix::frontend
