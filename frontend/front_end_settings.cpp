// Resolving the front end's settings and paths.
#include "frontend/front_end_settings.h"

namespace oralix::frontend {

namespace {

constexpr std::string_view kSection = "AUREATTS";
constexpr std::string_view kVoiceKeys = "SOFTWARE\\TCTS\\Mbrola\\databases\\";
constexpr std::string_view kDefaultVoiceFile = "c:\\oxhome\\aureatts\\br4";

// An empty value counts as unset, so an empty setting or registry value falls back to the next
// source.
std::optional<std::string> nonEmpty(std::optional<std::string> value) {
    if (value && value->empty()) return std::nullopt;
    return value;
}

// The registered voice file's folder: the value without its last three characters (the voice
// file's name, "br4").
std::optional<std::string> registeredFolder(const RegistryLookup& registry) {
    std::optional<std::string> file = nonEmpty(registry(std::string(kVoiceKeys) + "BR4"));
    // A value of three characters or fewer gives no folder; "d:\voz\br4" gives "d:\voz\".
    if (!file || file->size() <= 3) return std::nullopt;
    return file->substr(0, file->size() - 3);
}

}  // namespace

FrontEndSettings resolveFrontEndSettings(const SettingLookup& settings, const RegistryLookup& registry) {
    FrontEndSettings s;
    if (auto voice = nonEmpty(settings(kSection, "MBROLA_DB"))) s.voiceName = *voice;
    // The folder comes from DIR, else from the registered voice file, else the default.
    if (auto folder = nonEmpty(settings(kSection, "DIR")))
        s.folder = *folder;
    else if (auto registered = registeredFolder(registry))
        s.folder = *registered;
    // The folder is never empty here, being the default or a non-empty value; "d:\voz" becomes
    // "d:\voz\".
    if (s.folder.back() != '\\') s.folder += '\\';
    if (auto base = nonEmpty(settings(kSection, "BASE"))) s.baseName = *base;
    return s;
}

FrontEndPaths frontEndPaths(const FrontEndSettings& settings, const RegistryLookup& registry) {
    FrontEndPaths p;
    p.voiceFile =
        nonEmpty(registry(std::string(kVoiceKeys) + settings.voiceName)).value_or(std::string(kDefaultVoiceFile));
    // With the defaults the rules path is "\oxhome\aureatts\portug.nrl".
    std::string stem = settings.folder + settings.baseName;
    p.rules = stem + ".nrl";
    p.exceptions = stem + ".exc";
    p.abbreviations = stem + ".abr";
    p.prosody = stem + ".pro";
    p.diphones = stem + ".dfn";
    return p;
}

}  // namespace oralix::frontend
