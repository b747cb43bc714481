// Settings read with the legacy file, the cap and the folder placeholders.
#include "console/settings_reader.h"

#include "base/text.h"

namespace oralix {

SettingsReader SettingsReader::fromFiles(Files& files, const Environment& env) {
    auto parse = [&files](const std::string& path) {
        std::string text, error;
        return files.readFile(path, text, error) ? Settings(text) : Settings();
    };
    return SettingsReader(parse(env.settingsFile()), parse(env.legacySettingsFile()), env.programFolder, env.settingsFolder);
}

// An empty value in the user's file counts as missing when legacy settings are on.
std::optional<std::string> SettingsReader::raw(std::string_view section, std::string_view key) const {
    std::optional<std::string> v = user_.value(section, key);
    if ((!v || v->empty()) && legacyOn_) {
        if (auto old = legacy_.value(section, key); old && (!v || !old->empty())) v = std::move(old);
    }
    if (v && v->size() > kMaxValue) v->resize(kMaxValue);
    return v;
}

// The folder of "@\": PGMORALIX, or the program folder when that is empty or begins with "@".
// A value holding "@\" itself would expand without end; it is refused the same way.
std::string SettingsReader::programFolderSetting() const {
    std::string p = raw("ORALIX", "PGMORALIX").value_or("");
    if (p.empty() || p[0] == '@' || p.find("@\\") != std::string::npos) return programFolder_;
    return p;
}

std::string SettingsReader::read(std::string_view section, std::string_view key) const {
    return expand(raw(section, key).value_or(""));
}

std::optional<std::string> SettingsReader::find(std::string_view section, std::string_view key) const {
    auto v = raw(section, key);
    if (!v) return std::nullopt;
    return expand(std::move(*v));
}

std::string SettingsReader::expand(std::string v) const {
    if (v == "@") return programFolder_;
    // Each placeholder is expanded once; what it brings in is not scanned again.
    std::string out;
    for (size_t i = 0; i < v.size();) {
        if (v.compare(i, 3, "@@\\") == 0) {
            out += settingsFolder_;
            out += '\\';
            i += 3;
        } else if (v.compare(i, 2, "@\\") == 0) {
            out += programFolderSetting();
            out += '\\';
            i += 2;
        } else {
            out += v[i++];
        }
    }
    return out;
}

void SettingsReader::chooseLegacy() {
    std::string legacy = read("ORALIX", "LEGADO");
    legacyOn_ = !legacy.empty() && upperChar(legacy[0]) == 'S';
}

}  // namespace oralix
