// Where the front end finds its voice and data: the settings of section AUREATTS (MBROLA_DB the
// voice name, DIR the voice folder, BASE the data files' base name) with their defaults, and
// the voice folder and voice file registered under HKEY_LOCAL_MACHINE by a voice installation.
// The lookups are handed in, so that the choice is a pure function of them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace oralix::frontend {

// The value of a key of a settings section; nothing (or empty) when it is not set.
using SettingLookup = std::function<std::optional<std::string>(std::string_view section, std::string_view key)>;
// The default (unnamed) string value of a key under HKEY_LOCAL_MACHINE; nothing when it cannot
// be read.
using RegistryLookup = std::function<std::optional<std::string>(std::string_view keyPath)>;

struct FrontEndSettings {
    std::string voiceName = "br4";
    std::string folder = "\\oxhome\\aureatts\\";  // always ends in "\"
    std::string baseName = "portug";
    bool operator==(const FrontEndSettings&) const = default;
};

FrontEndSettings resolveFrontEndSettings(const SettingLookup& settings, const RegistryLookup& registry);

// The paths the front end opens.
struct FrontEndPaths {
    std::string voiceFile;
    std::string rules, exceptions, abbreviations, prosody, diphones;
    bool operator==(const FrontEndPaths&) const = default;
};

// The voice file is the one registered for the voice name, else "c:\oxhome\aureatts\br4"; the
// data files are the folder, the base name and ".nrl", ".exc", ".abr", ".pro", ".dfn".
FrontEndPaths frontEndPaths(const FrontEndSettings& settings, const RegistryLookup& registry);

}  // namespace oralix::frontend
