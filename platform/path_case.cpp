// Case-blind lookup of host paths, part by part.
#include "platform/path_case.h"

#include <dirent.h>
#include <sys/stat.h>

namespace oralix {

namespace {

bool exists(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0;
}

char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
    return true;
}

}  // namespace

std::string findPathIgnoringCase(const std::string& hostPath) {
    if (hostPath.empty()) return {};
    if (exists(hostPath)) return hostPath;
    std::string found = hostPath[0] == '/' ? "/" : "";
    size_t i = 0;
    while (i < hostPath.size()) {
        while (i < hostPath.size() && hostPath[i] == '/') ++i;
        if (i >= hostPath.size()) break;
        size_t end = hostPath.find('/', i);
        if (end == std::string::npos) end = hostPath.size();
        std::string part = hostPath.substr(i, end - i);
        i = end;
        std::string folder = found.empty() ? "." : found;
        std::string next = (found.empty() || found.back() == '/') ? found + part : found + "/" + part;
        if (!exists(next)) {
            next.clear();
            if (DIR* d = opendir(folder.c_str())) {
                while (dirent* e = readdir(d)) {
                    if (sameIgnoringCase(e->d_name, part)) {
                        next = (found.empty() || found.back() == '/') ? found + e->d_name : found + "/" + e->d_name;
                        break;
                    }
                }
                closedir(d);
            }
            if (next.empty()) return {};
        }
        found = std::move(next);
    }
    return exists(found) ? found : std::string();
}

}  // namespace oralix
