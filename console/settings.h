// The user's settings file (Oralix.ini): sections of KEY=VALUE lines, names compared without
// regard to case. A missing or unreadable file reads as empty, so every key takes its default.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace oralix {

class Settings {
public:
    Settings() = default;
    // Parses the text of an INI file (Windows-1252).
    explicit Settings(std::string_view iniText);

    // The value of key in section, or nothing when it is absent.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

private:
    struct Entry {
        std::string section, key, value;  // section and key upper-cased
    };
    std::vector<Entry> entries_;
};

}  // namespace oralix
