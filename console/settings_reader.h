// The one way every setting is read, wherever it is read: the user's settings file, the
// installation's legacy file for keys the user's file lacks (while legacy settings are on), the
// 255-character cap and the folder placeholders:
//   "@"    (the whole value)  the program's folder;
//   "@\"   the folder of [ORALIX] PGMORALIX, or the program's folder when that is empty or
//          begins with "@";
//   "@@\"  the settings folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/settings.h"
#include "platform/environment.h"
#include "platform/files.h"

namespace oralix {

class SettingsReader {
public:
    static constexpr size_t kMaxValue = 255;

    SettingsReader() = default;
    // The user's settings alone, with no legacy file (the placeholders stand for ".").
    explicit SettingsReader(Settings user) : user_(std::move(user)) {}
    // `user` and `legacy` are the parsed files; the folders are those of the placeholders.
    SettingsReader(Settings user, Settings legacy, std::string programFolder, std::string settingsFolder)
        : user_(std::move(user)), legacy_(std::move(legacy)), programFolder_(std::move(programFolder)),
          settingsFolder_(std::move(settingsFolder)) {}
    // Reads both files of the environment; a missing or unreadable file reads as empty.
    static SettingsReader fromFiles(Files& files, const Environment& env);

    // The value of the key with the placeholders expanded; empty when absent.
    std::string read(std::string_view section, std::string_view key) const;
    // The same, but nothing when neither file holds the key (some keys tell an empty value
    // from an absent one).
    std::optional<std::string> find(std::string_view section, std::string_view key) const;

    // Legacy settings are on from the start until chooseLegacy reads LEGADO (ORALIX): on when
    // its first character is S, in either case.
    void chooseLegacy();
    bool legacyOn() const { return legacyOn_; }

private:
    std::optional<std::string> raw(std::string_view section, std::string_view key) const;
    std::string expand(std::string v) const;
    std::string programFolderSetting() const;

    Settings user_, legacy_;
    std::string programFolder_ = ".", settingsFolder_ = ".";
    bool legacyOn_ = true;
};

}  // namespace oralix
