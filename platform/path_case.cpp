// Case-blind lookup of host paths, part by part.
#include "platform/path_case.h"

#include <algorithm>
#include <vector>

#include "base/name_match.h"
#include "platform/file_system.h"

namespace oralix {

std::string entryIgnoringCase(const std::string& folder, std::string_view name) {
    if (name.empty()) return {};
    // An empty folder means the working directory, so the bare name is tried there; a folder
    // already ending in a slash gets no second slash.
    std::string exact = (folder.empty() || folder.back() == '/' ? folder : folder + "/") + std::string(name);
    // The exact name wins without listing the folder, even when other entries differ from it only
    // in case.
    if (pathExists(exact)) return std::string(name);
    std::vector<std::string> entries;
    if (!listDirectoryNames(folder.empty() ? "." : folder, entries)) return {};
    // Sorting fixes the choice among several matches: with "A.txt" and "a.txt" present and "A.TXT"
    // wanted, "A.txt" comes first in byte order.
    std::sort(entries.begin(), entries.end());
    std::string wanted = foldUtf8Name(name);
    for (auto& e : entries)
        if (foldUtf8Name(e) == wanted) return std::move(e);
    return {};
}

std::string findPathIgnoringCase(const std::string& hostPath) {
    if (hostPath.empty()) return {};
    if (pathExists(hostPath)) return hostPath;
    std::string found = hostPath[0] == '/' ? "/" : "";
    size_t i = 0;
    while (i < hostPath.size()) {
        while (i < hostPath.size() && hostPath[i] == '/') ++i;
        if (i >= hostPath.size()) break;
        size_t end = hostPath.find('/', i);
        if (end == std::string::npos) end = hostPath.size();
        std::string part = hostPath.substr(i, end - i);
        i = end;
        // Each part is matched inside the path built so far: "/Home/Docs" with "/home/docs" on
        // disk goes "/", "/home", "/home/docs"; a relative path starts from ".".
        std::string name = entryIgnoringCase(found.empty() ? "." : found, part);
        if (name.empty()) return {};
        found = (found.empty() || found.back() == '/') ? found + name : found + "/" + name;
    }
    return pathExists(found) ? found : std::string();
}

}  // namespace oralix
