// Folder searches with Windows wildcards.
#include "engine/directory_search.h"

#include <algorithm>

#include "base/cp1252.h"
#include "base/name_match.h"
#include "platform/file_system.h"

namespace oralix {

namespace {

// Backtracking match: on a mismatch after a "*", the star takes one more name character and
// matching resumes after it. For "ab.txt" against "*.txt", "." first fails against "a", so the
// star takes "a", then "ab", and ".txt" matches.
bool globMatch(std::string_view name, std::string_view pattern) {
    size_t n = 0, p = 0;
    size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || foldNameChar(pattern[p]) == foldNameChar(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace

bool matchesPattern(std::string_view name, std::string_view pattern) {
    if (globMatch(name, pattern)) return true;
    // "name.*" also finds "name", as Windows does.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" && name.find('.') == std::string_view::npos)
        return globMatch(name, pattern.substr(0, pattern.size() - 2));
    return false;
}

std::string DirectorySearch::start(const std::string& hostFolder, std::string_view pattern, bool folders) {
    // Any earlier search is dropped first, so its names never mix with the new ones.
    end();
    std::vector<DirectoryEntry> entries;
    if (pattern.empty() || !listDirectory(hostFolder, entries)) return {};
    for (const auto& e : entries) {
        if (e.hidden || !(folders ? e.isFolder : e.isFile)) continue;
        std::string name = utf8ToCp1252(e.name);
        if (matchesPattern(name, pattern)) names_.push_back(std::move(name));
    }
    std::sort(names_.begin(), names_.end(), [](const std::string& a, const std::string& b) {
        // Names equal after folding are ordered by their raw bytes, so the order stays fixed.
        std::string ua = foldName(a), ub = foldName(b);
        return ua != ub ? ua < ub : a < b;
    });
    return next();
}

std::string DirectorySearch::next() {
    if (nextIndex_ >= names_.size()) {
        // Once the names run out the list is cleared, so each later call also returns empty.
        end();
        return {};
    }
    return names_[nextIndex_++];
}

}  // namespace oralix
