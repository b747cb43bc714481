// Script names to host paths.
#include "platform/drive_map.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace oralix {

namespace {

int driveIndex(char letter) {
    if (letter >= 'a' && letter <= 'z') return letter - 'a';
    if (letter >= 'A' && letter <= 'Z') return letter - 'A';
    return -1;
}

bool hasDrive(std::string_view name) { return name.size() >= 2 && name[1] == ':' && driveIndex(name[0]) >= 0; }

std::string joinPath(std::string base, std::string_view rest) {
    bool first = true;
    for (char c : rest) {
        if (c == '\\') c = '/';
        if (c == '/' && !base.empty() && base.back() == '/') continue;
        // One separator between the base and the first name; the rest is copied.
        if (first && c != '/' && (base.empty() || base.back() != '/')) base += '/';
        first = false;
        base += c;
    }
    return base;
}

}  // namespace

DriveMap::DriveMap(std::string driveC) {
    drives_[2] = std::move(driveC);
    char buf[PATH_MAX];
    if (getcwd(buf, sizeof buf)) workingDir_ = buf;
    else workingDir_ = "/";
}

void DriveMap::setDrive(char letter, std::string hostFolder) {
    int i = driveIndex(letter);
    if (i >= 0) drives_[static_cast<size_t>(i)] = std::move(hostFolder);
}

const std::string& DriveMap::driveFolder(char letter) const {
    static const std::string none;
    int i = driveIndex(letter);
    return i >= 0 ? drives_[static_cast<size_t>(i)] : none;
}

std::string DriveMap::hostPath(std::string_view name) const {
    if (name.empty()) return {};
    if (hasDrive(name)) {
        const std::string& root = driveFolder(name[0]);
        if (root.empty()) return {};
        return joinPath(root, name.substr(2).empty() ? "/" : name.substr(2));
    }
    if (name[0] == '\\' || name[0] == '/') {
        // Rooted on the working directory's drive when it lies on one, else the host root.
        for (const auto& d : drives_)
            if (!d.empty() && workingDir_.compare(0, d.size(), d) == 0) return joinPath(d, name);
        return joinPath("/", name);
    }
    return joinPath(workingDir_, name);
}

std::string DriveMap::workingDir() const {
    for (size_t i = 0; i < drives_.size(); ++i) {
        const std::string& d = drives_[i];
        if (d.empty() || workingDir_.compare(0, d.size(), d) != 0) continue;
        if (workingDir_.size() > d.size() && workingDir_[d.size()] != '/') continue;
        std::string out(1, static_cast<char>('C' - 2 + static_cast<int>(i)));
        out += ':';
        std::string rest = workingDir_.substr(d.size());
        for (char& c : rest)
            if (c == '/') c = '\\';
        out += rest.empty() ? "\\" : rest;
        return out;
    }
    return workingDir_;
}

bool DriveMap::changeDir(std::string_view name) {
    std::string p = hostPath(name);
    struct stat st {};
    if (p.empty() || stat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    workingDir_ = p;
    return true;
}

}  // namespace oralix
