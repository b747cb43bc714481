// The one folder search of BUSCA: the matching entries of a folder, handed out one at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace oralix {

// True when the name matches the pattern without regard to case (base/name_match.h): "*" stands for any run of
// characters, "?" for one, and a pattern ending in ".*" also takes names without a dot.
// Both are Windows-1252.
bool matchesPattern(std::string_view name, std::string_view pattern);

class DirectorySearch {
public:
    // Starts a search of the host folder for files (or folders) matching the pattern; hidden
    // entries and entries that are neither files nor folders are left out. Returns the first
    // name (Windows-1252), or the empty text when none matches (the search has then ended).
    std::string start(const std::string& hostFolder, std::string_view pattern, bool folders);
    // The next name, or the empty text when there is none (the search then ends).
    std::string next();
    void end() {
        names_.clear();
        nextIndex_ = 0;
    }

private:
    std::vector<std::string> names_;  // in name order
    size_t nextIndex_ = 0;
};

}  // namespace oralix
