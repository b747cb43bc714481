// Reading and looking up the exceptions dictionary.
#include "frontend/exceptions.h"

#include <algorithm>

#include "base/text.h"

namespace oralix::frontend {

void ExceptionDictionary::clear() {
    entries_.clear();
    linesRead_ = 0;
    linesDropped_ = 0;
}

// Each call merges the text into the entries already held. For a word given twice, the later
// read's replacement replaces the earlier one.
void ExceptionDictionary::read(std::string_view text) {
    std::vector<Entry> added;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Drops the carriage return of CRLF line endings.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        if (trim(raw).empty()) continue;
        // Capacity counts the lines taken in by all reads since clear(). Blank lines are not
        // counted.
        if (linesRead_ == kCapacity) {
            ++linesDropped_;
            continue;
        }
        // The appended "|=|" makes both find calls below always succeed. For example, "casa =
        // kaza|x" becomes "CASA = KAZA|X|=|", which gives the word "CASA" and the replacement
        // "KAZA"; text after "|" is dropped.
        std::string line = upperCase(raw.substr(0, kLineLength)) + "|=|";
        size_t equals = line.find('=');
        std::string_view word = trim(std::string_view(line).substr(0, equals));
        std::string_view rest = std::string_view(line).substr(equals + 1);
        std::string_view replacement = trim(rest.substr(0, rest.find('|')));
        // A line with an empty word is skipped and does not count toward capacity.
        if (word.empty()) continue;
        ++linesRead_;
        added.push_back({std::string(word), std::string(replacement)});
    }
    // Earlier entries first, then this text's in file order: a stable sort keeps that order
    // among equal words, and the last of each run of equal words is the one kept.
    entries_.insert(entries_.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.word < b.word; });
    std::vector<Entry> unique;
    unique.reserve(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (i + 1 < entries_.size() && entries_[i + 1].word == entries_[i].word) continue;
        unique.push_back(std::move(entries_[i]));
    }
    entries_ = std::move(unique);
}

// This binary search relies on read() keeping entries_ sorted by word. It matches exactly, so the
// word must already be upper-cased like the stored ones.
const ExceptionDictionary::Entry* ExceptionDictionary::find(std::string_view word) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), word,
                               [](const Entry& e, std::string_view w) { return std::string_view(e.word) < w; });
    return it != entries_.end() && it->word == word ? &*it : nullptr;
}

// Takes trailing "S" and "M" off one at a time, trying each stem, and puts the removed letters
// back after the replacement. For example, "CASAS" is not found, but "CASA" maps to "KAZA", giving
// "KAZAS". If no stem is found, the word is returned unchanged.
std::string ExceptionDictionary::replace(std::string_view word) const {
    std::string_view stem = word;
    while (!stem.empty()) {
        if (const Entry* e = find(stem)) return e->replacement + std::string(word.substr(stem.size()));
        char last = stem.back();
        if (last != 'S' && last != 'M') break;
        stem.remove_suffix(1);
    }
    return std::string(word);
}

}  // namespace oralix::frontend
