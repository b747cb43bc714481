// The front end's settings with their defaults and the folder and voice a voice installation
// registers.
#include <gtest/gtest.h>

#include <map>

#include "frontend/front_end_settings.h"

namespace oralix::testing {
namespace {

using frontend::FrontEndPaths;
using frontend::FrontEndSettings;
using FesMap = std::map<std::string, std::string, std::less<>>;

// The settings map answers lookups in the AUREATTS section. The registry map takes a key path to
// its default value. The expected value lists the voice, the data folder and the base name.
struct FesCase {
    const char* name;
    FesMap settings;  // AUREATTS keys
    FesMap registry;  // key path -> default value
    FrontEndSettings expected;
};

TEST(FrontEndSettingsResolve, KeysDefaultsAndTheRegisteredFolder) {
    // The registry key of a voice is this prefix followed by the voice name in capitals, as in
    // "BR4".
    const std::string voices = "SOFTWARE\\TCTS\\Mbrola\\databases\\";
    // A registered "d:\vozes\br4" gives the folder "d:\vozes\", without the voice's own part, and
    // a registered "br4" falls back to the default folder. Set values win over the registry. A
    // folder that lacks a trailing backslash gets one, and one that has it keeps only that one.
    const FesCase cases[] = {
        {"nothing set", {}, {}, {"br4", "\\oxhome\\aureatts\\", "portug"}},
        {"empty values count as unset", {{"MBROLA_DB", ""}, {"DIR", ""}, {"BASE", ""}}, {{voices + "BR4", ""}},
         {"br4", "\\oxhome\\aureatts\\", "portug"}},
        {"the registered voice's folder", {}, {{voices + "BR4", "d:\\vozes\\br4"}}, {"br4", "d:\\vozes\\", "portug"}},
        {"a registered value too short for a folder", {}, {{voices + "BR4", "br4"}}, {"br4", "\\oxhome\\aureatts\\", "portug"}},
        {"settings win, a backslash is added",
         {{"MBROLA_DB", "br1"}, {"DIR", "c:\\meu"}, {"BASE", "outro"}}, {{voices + "BR4", "d:\\vozes\\br4"}},
         {"br1", "c:\\meu\\", "outro"}},
        {"a folder ending in a backslash keeps one", {{"DIR", "c:\\meu\\"}}, {}, {"br4", "c:\\meu\\", "portug"}},
    };
    for (const FesCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto settings = [&](std::string_view section, std::string_view key) -> std::optional<std::string> {
            // Every settings lookup must ask for the AUREATTS section.
            EXPECT_EQ(section, "AUREATTS");
            auto it = c.settings.find(key);
            return it == c.settings.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        auto registry = [&](std::string_view path) -> std::optional<std::string> {
            auto it = c.registry.find(path);
            return it == c.registry.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        EXPECT_EQ(frontend::resolveFrontEndSettings(settings, registry), c.expected);
    }
}

TEST(FrontEndSettingsResolve, PathsOfTheVoiceAndTheDataFiles) {
    // Each data file is the folder, then the base name, then its extension. With nothing
    // registered, the voice file is "c:\oxhome\aureatts\br4" even though the voice is br1. A path
    // registered under the br1 key replaces that.
    FrontEndSettings s{"br1", "c:\\v\\", "pt"};
    auto none = [](std::string_view) -> std::optional<std::string> { return std::nullopt; };
    EXPECT_EQ(frontend::frontEndPaths(s, none),
              (FrontEndPaths{"c:\\oxhome\\aureatts\\br4", "c:\\v\\pt.nrl", "c:\\v\\pt.exc", "c:\\v\\pt.abr",
                             "c:\\v\\pt.pro", "c:\\v\\pt.dfn"}));
    auto registered = [](std::string_view path) -> std::optional<std::string> {
        if (path == "SOFTWARE\\TCTS\\Mbrola\\databases\\br1") return "e:\\br1\\br1";
        return std::nullopt;
    };
    EXPECT_EQ(frontend::frontEndPaths(s, registered).voiceFile, "e:\\br1\\br1");
}

}  // namespace
}  // namespace oralix::testing
