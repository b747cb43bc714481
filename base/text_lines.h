// The lines of a text: cut at line feeds (a carriage return before one stays on the
// line, for the caller's trimming to remove); a last line without an end is a line too.
#pragma once

#include <string_view>
#include <vector>

namespace oralix {

inline std::vector<std::string_view> textLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace oralix
