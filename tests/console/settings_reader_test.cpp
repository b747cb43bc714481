// The settings reader: the folder placeholders, the 255-character cap and the legacy file.
#include <gtest/gtest.h>

#include <string>

#include "console/settings_reader.h"

namespace oralix {
namespace {

// Builds a reader over a user file and a legacy file. /opt/prog stands for "@" (the program
// folder) and /home/u/cfg stands for "@@".
SettingsReader settingsReaderOf(const std::string& ini, const std::string& legacy = "") {
    return SettingsReader(Settings(ini), Settings(legacy), "/opt/prog", "/home/u/cfg");
}

TEST(SettingsReader, FolderPlaceholders) {
    struct Case {
        const char* pgm;    // PGMORALIX, or nullptr when absent
        const char* value;  // the value of [X] K
        const char* expected;
    };
    // "@" and "@@" expand anywhere in a value when followed by a backslash or when they form the
    // whole value, so "a@b" stays as it is. Sections and keys match without regard to case. A
    // PGMORALIX that is empty, starts with "@" or holds "@\" is ignored; any other value replaces
    // the program folder.
    const Case cases[] = {
        {nullptr, "@", "/opt/prog"},
        {nullptr, "@\\som\\letras", "/opt/prog\\som\\letras"},
        {nullptr, "@@\\dados", "/home/u/cfg\\dados"},
        {nullptr, "x@@\\a@\\b", "x/home/u/cfg\\a/opt/prog\\b"},
        {nullptr, "c:\\oxhome\\som", "c:\\oxhome\\som"},
        {nullptr, "a@b", "a@b"},
        {"d:\\oralix", "@\\som", "d:\\oralix\\som"},
        // PGMORALIX "@", empty or beginning with "@": the program folder.
        {"@", "@\\som", "/opt/prog\\som"},
        {"", "@\\som", "/opt/prog\\som"},
        {"@@\\x", "@\\som", "/opt/prog\\som"},
        // A PGMORALIX that would bring "@\" back again is refused.
        {"d:\\a@\\b", "@\\som", "/opt/prog\\som"},
        {"@\\", "@\\@\\som", "/opt/prog\\/opt/prog\\som"},
    };
    for (const auto& c : cases) {
        std::string ini = "[X]\nK=" + std::string(c.value) + "\n";
        // PGMORALIX is written only when the case gives one; nullptr means no key at all.
        if (c.pgm) ini += "[ORALIX]\nPGMORALIX=" + std::string(c.pgm) + "\n";
        EXPECT_EQ(settingsReaderOf(ini).read("x", "k"), c.expected) << c.value << " with " << (c.pgm ? c.pgm : "(none)");
    }
}

TEST(SettingsReader, ValuesAreCutTo255CharactersBeforeTheirPlaceholdersAreExpanded) {
    // A 300-character value becomes 255 characters, in the user file and the legacy file alike.
    EXPECT_EQ(settingsReaderOf("[X]\nK=" + std::string(300, 'v') + "\n").read("X", "K").size(), 255u);
    EXPECT_EQ(settingsReaderOf("", "[X]\nK=" + std::string(300, 'v') + "\n").read("X", "K").size(), 255u) << "the legacy file too";
    // The cut comes first: "@@\" plus 252 v makes the 255 characters. Only then does "@@" become
    // the folder, so the result ends up longer than 255.
    EXPECT_EQ(settingsReaderOf("[X]\nK=@@\\" + std::string(300, 'v') + "\n").read("X", "K"), "/home/u/cfg\\" + std::string(252, 'v'));
}

TEST(SettingsReader, LegacyFileFillsMissingAndEmptyKeysUntilLegadoTurnsItOff) {
    struct Case {
        const char* ini;
        const char* legacy;
        bool legacyAfterChoice;
        std::optional<std::string> before, after;  // find("X", "K") before and after chooseLegacy
    };
    // Before chooseLegacy, the legacy file fills keys that are missing or empty in the user file.
    // LEGADO "sim" or "S", in either file, keeps it on; "nao" or no LEGADO turns it off. Once it
    // is off, an empty user value reads as "" and a missing one as nullopt.
    const Case cases[] = {
        {"[X]\nK=user\n", "[X]\nK=old\n", false, "user", "user"},
        {"[X]\nK=\n", "[X]\nK=old\n", false, "old", ""},  // empty counts as missing
        {"", "[X]\nK=old\n", false, "old", std::nullopt},
        {"", "[X]\nK=\n", false, "", std::nullopt},
        {"", "", false, std::nullopt, std::nullopt},
        {"[ORALIX]\nLEGADO=sim\n", "[X]\nK=old\n", true, "old", "old"},
        {"[ORALIX]\nLEGADO=nao\n", "[X]\nK=old\n", false, "old", std::nullopt},
        {"", "[ORALIX]\nLEGADO=S\n[X]\nK=@@\\old\n", true, "/home/u/cfg\\old", "/home/u/cfg\\old"},
    };
    for (const auto& c : cases) {
        SettingsReader r = settingsReaderOf(c.ini, c.legacy);
        // Every reader starts with the legacy file on.
        EXPECT_TRUE(r.legacyOn());
        EXPECT_EQ(r.find("X", "K"), c.before) << c.ini << " | " << c.legacy;
        r.chooseLegacy();
        EXPECT_EQ(r.legacyOn(), c.legacyAfterChoice) << c.ini << " | " << c.legacy;
        EXPECT_EQ(r.find("X", "K"), c.after) << c.ini << " | " << c.legacy;
        // read gives the empty string wherever find has no value.
        EXPECT_EQ(r.read("X", "K"), c.after.value_or("")) << c.ini << " | " << c.legacy;
    }
}

}  // namespace
}  // namespace oralix
