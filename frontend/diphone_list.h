// The diphones the voice can speak, read from the voice's ".dfn" file: one diphone a line, its
// two phones separated by anything that is not part of a phone name ("a b", "a-b", "a	b").
// Empty lines and lines starting with "!", "*" or ";" are comments. Looked up without regard
// to the case of letters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace oralix::frontend {

class DiphoneList {
public:
    static DiphoneList read(std::string_view text);

    bool contains(std::string_view first, std::string_view second) const;
    size_t size() const { return diphones_.size(); }
    // "first-second", lower-cased, sorted.
    const std::vector<std::string>& diphones() const { return diphones_; }

private:
    std::vector<std::string> diphones_;
};

}  // namespace oralix::frontend
