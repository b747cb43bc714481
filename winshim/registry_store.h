// The per-user registry: HKEY_CURRENT_USER kept in one text file of the settings folder, in the
// registry's own text format (UTF-8, "Windows Registry Editor Version 5.00" header), replaced
// whole through a temporary file on every change.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/environment.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "winshim/registry_tree.h"

namespace oralix {

class RegistryStore {
public:
    // `path` is the registry file; see defaultPath().
    RegistryStore(Files& files, std::string path);
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    // The user's registry file: "Registro.reg" in the settings folder.
    static std::string defaultPath(const Environment& env);
    const std::string& path() const { return path_; }

    // Takes the registry for a change (load, edit, save) so that two programs changing it at
    // once do not lose each other's work; held until the store is destroyed. Waits a few
    // seconds at most. Errors are Windows-1252 text.
    bool lockForChange(std::string& error);
    // Reads the file; a missing file is an empty registry. A file that cannot be read or is not
    // well formed is refused with a reason and left as it is.
    bool load(std::string& error);
    // Writes the whole registry (creating the settings folder when needed); the old file stays
    // whole until the new one has been written completely.
    bool save(std::string& error);

    RegKey& currentUser() { return *root_; }
    const RegKey& currentUser() const { return *root_; }

    // The text of a REG_SZ or REG_EXPAND_SZ value in UTF-8 (utf8ToCp1252 gives the program's
    // text), e.g. readString("HKEY_CURRENT_USER\\Control Panel", "Name"); nothing when the key,
    // the value or the text type is missing. Needs load() first.
    std::optional<std::string> readString(std::string_view keyPath, std::string_view valueName) const;

private:
    Files& files_;
    std::string path_;
    std::unique_ptr<RegKey> root_;
    FileLock lock_;
};

}  // namespace oralix
