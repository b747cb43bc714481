// Parsing of the settings file.
#include "console/settings.h"

#include "base/text.h"

namespace oralix {

Settings::Settings(std::string_view text) {
    std::string section;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        // A last line without a line feed is still read; npos then empties the text and ends the
        // loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            // A '[' line without ']' is skipped and keeps the current section. Keys before any
            // header belong to the empty section.
            if (close != std::string_view::npos) section = upperCase(trim(line.substr(1, close - 1)));
            continue;
        }
        size_t eq = line.find('=');
        // Lines that are not a header, a comment or KEY=VALUE are skipped.
        if (eq == std::string_view::npos) continue;
        std::string key = upperCase(trim(line.substr(0, eq)));
        std::string_view value = trim(line.substr(eq + 1));
        // One pair of enclosing double quotes is removed, so "a b" gives a b. A lone quote stays.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // The first occurrence of a key wins, as with the Windows profile functions.
        if (!this->value(section, key)) entries_.push_back({section, std::move(key), std::string(value)});
    }
}

// The constructor stores no duplicate key within a section, so the first match is the only one.
std::optional<std::string> Settings::value(std::string_view section, std::string_view key) const {
    for (const auto& e : entries_)
        if (equalsUpper(section, e.section) && equalsUpper(key, e.key)) return e.value;
    return std::nullopt;
}

}  // namespace oralix
