// Telling each failure once.
#include "speech/failure_report.h"

#include "base/cp1252.h"

namespace oralix {

// The subject is remembered even when no sink is set, so a later message with the same subject is
// dropped even if its text differs.
bool FailureReport::report(std::string_view subject, std::string_view message) {
    if (told_.contains(subject)) return false;
    told_.emplace(subject);
    if (sink_) sink_(message);
    log_.record("error", message);
    return true;
}

// Folders are matched as byte prefixes, and each stored folder ends in "/", so a missing "sons"
// does not silence "sons2/x".
void FailureReport::fileFailed(std::string_view path, std::string_view reason) {
    for (const std::string& folder : missingFolders_)
        if (path.starts_with(folder)) return;
    std::string p(path);
    report(p, "n\xE3o foi poss\xEDvel ler o arquivo de som " + utf8ToCp1252(p) + ": " + std::string(reason));
}

bool FailureReport::folderMissing(std::string_view path, std::string_view what) {
    std::string folder(path);
    // With the slash added here, "a" and "a/" give the same subject and the same prefix.
    if (folder.empty() || folder.back() != '/') folder += '/';
    missingFolders_.push_back(folder);
    return report(folder, "a pasta " + std::string(what) + " " + utf8ToCp1252(path) + " n\xE3o existe");
}

}  // namespace oralix
