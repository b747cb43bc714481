// Script names to host paths.
#include "platform/drive_map.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "base/cp1252.h"
#include "base/name_match.h"
#include "base/text.h"
#include "platform/file_system.h"
#include "platform/host_environment.h"
#include "platform/path_case.h"

namespace oralix {

namespace {

constexpr int kDriveC = 2;

int driveIndex(char letter) {
    if (letter >= 'a' && letter <= 'z') return letter - 'a';
    if (letter >= 'A' && letter <= 'Z') return letter - 'A';
    return -1;
}

bool hasDrive(std::string_view name) { return name.size() >= 2 && name[1] == ':' && driveIndex(name[0]) >= 0; }
bool isSeparator(char c) { return c == '\\' || c == '/'; }

// A drive's root on a host with drive letters ("C:/"): its separator stays, since "C:" alone
// is the working directory of that drive.
bool isDriveRoot(std::string_view path) { return path.size() == 3 && hasDrive(path) && path[2] == '/'; }

std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/' && !isDriveRoot(path)) path.pop_back();
    return path;
}

// True when `path` begins with `folder`, a drive letter in either case.
bool beginsWith(const std::string& path, const std::string& folder) {
    if (path.compare(0, folder.size(), folder) == 0) return true;
    return hasDrive(folder) && hasDrive(path) && driveIndex(path[0]) == driveIndex(folder[0]) &&
           path.compare(1, folder.size() - 1, folder, 1) == 0;
}

// The host's own path with "/" between its parts (Windows gives "\", and takes either).
std::string withSlashes(std::string path) {
    if (hostHasDriveLetters())
        for (char& c : path)
            if (c == '\\') c = '/';
    return path;
}

std::string join(const std::string& folder, std::string_view name) {
    std::string out = folder;
    if (out.empty() || out.back() != '/') out += '/';
    out += name;
    return out;
}

std::string partToHost(std::string_view part, DriveMap::Text text) {
    switch (text) {
    case DriveMap::Text::Host: return std::string(part);
    case DriveMap::Text::Either: return utf8FromEither(part);
    case DriveMap::Text::Program: break;
    }
    return cp1252ToUtf8(part);
}

// Adds the components of a name to `parts`: "." is dropped, ".." removes the last one (never
// more than there are).
void addComponents(std::vector<std::string>& parts, std::string_view name, DriveMap::Text text) {
    while (!name.empty()) {
        size_t end = 0;
        while (end < name.size() && !isSeparator(name[end])) ++end;
        std::string_view part = name.substr(0, end);
        name.remove_prefix(end < name.size() ? end + 1 : end);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(partToHost(part, text));
    }
}

// Walks the components down from `anchor`, taking for each one the existing entry of any case;
// once a component exists in no case, the rest keep their written case.
std::string resolve(const std::string& anchor, const std::vector<std::string>& parts) {
    std::string path = withoutTrailingSlash(anchor);
    bool existing = true;
    for (const auto& part : parts) {
        std::string candidate = join(path, part);
        if (existing && !pathExists(candidate)) {
            std::string match = entryIgnoringCase(path, part);
            if (match.empty()) existing = false;
            else candidate = join(path, match);
        }
        path = std::move(candidate);
    }
    return path;
}

std::string absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    if (hostHasDriveLetters() && path.size() >= 3 && hasDrive(path) && isSeparator(path[2])) return path;
    char buf[PATH_MAX];
    if (!getcwd(buf, sizeof buf)) return path;
    return join(withSlashes(buf), path);
}

}  // namespace

DriveMap::DriveMap(std::string driveC, std::string dataFolder) : dataFolder_(std::move(dataFolder)) {
    if (hostHasDriveLetters()) {
        // Every letter is the host's own drive, C: included, whatever folder was named for it.
        std::string root = "A:/";
        for (auto& drive : drives_) {
            drive = root;
            ++root[0];
        }
    } else {
        drives_[kDriveC] = withoutTrailingSlash(std::move(driveC));
    }
    char buf[PATH_MAX];
    workingDir_ = withSlashes(getcwd(buf, sizeof buf) ? buf : "/");
}

void DriveMap::setDrive(char letter, std::string hostFolder) {
    int i = driveIndex(letter);
    if (i >= 0) drives_[static_cast<size_t>(i)] = hostFolder.empty() ? std::string() : withoutTrailingSlash(withSlashes(std::move(hostFolder)));
}

const std::string& DriveMap::driveFolder(char letter) const {
    static const std::string none;
    int i = driveIndex(letter);
    return i >= 0 ? drives_[static_cast<size_t>(i)] : none;
}

int DriveMap::workingDrive() const {
    int best = -1;
    for (size_t i = 0; i < drives_.size(); ++i) {
        const std::string& d = drives_[i];
        if (d.empty() || !beginsWith(workingDir_, d)) continue;
        if (workingDir_.size() > d.size() && workingDir_[d.size()] != '/' && d.back() != '/') continue;
        if (best < 0 || d.size() > drives_[static_cast<size_t>(best)].size()) best = static_cast<int>(i);
    }
    return best;
}

void DriveMap::prepareDrive(int drive) const {
    if (drive != kDriveC || driveCPrepared_) return;
    driveCPrepared_ = true;
    const std::string& root = drives_[kDriveC];
    if (hostHasDriveLetters()) {
        // The real drive C: nothing is made on it. Where it has no C:\oxhome\som (or aureatts)
        // of its own, the installation's is seen there.
        if (dataFolder_.empty()) return;
        for (const char* folder : {"som", "aureatts"}) {
            std::string installed = absolute(withSlashes(dataFolder_) + "/oxhome/" + folder);
            if (isDirectory(installed) && !pathExists(resolve(root, {"oxhome", folder}))) dataMounts_.emplace_back(folder, installed);
        }
        return;
    }
    if (createFolders(root) != 0) return;
    // The installation's recorded sounds and the natural voice's files appear as C:\oxhome\som
    // and C:\oxhome\aureatts, read-only and shared; what the user writes elsewhere in C: stays
    // in the user's own folder.
    if (dataFolder_.empty()) return;
    for (const char* folder : {"som", "aureatts"}) {
        std::string installed = absolute(dataFolder_ + "/oxhome/" + folder);
        if (!isDirectory(installed)) continue;
        std::string link = resolve(root, {"oxhome", folder});
        if (pathExists(link)) continue;
        std::string oxhome = resolve(root, {"oxhome"});
        if (createFolders(oxhome) == 0) makeSymbolicLink(installed, join(oxhome, folder));
        // Where no link can be made (Windows without the privilege, Wine, which says it made
        // one), the map itself sends the folder's names to the installation's.
        if (!pathExists(join(oxhome, folder))) dataMounts_.emplace_back(folder, installed);
    }
}

const std::string* DriveMap::dataMountOf(const std::vector<std::string>& parts) const {
    if (parts.size() < 2 || !sameName(parts[0], "oxhome")) return nullptr;
    for (const auto& [folder, installed] : dataMounts_)
        if (sameName(parts[1], folder)) return &installed;
    return nullptr;
}

std::string DriveMap::hostText(std::string_view programText) { return cp1252ToUtf8(programText); }

std::string DriveMap::settingPath(std::string_view name) const {
    if (!name.empty() && name[0] == '/') {
        // A host path: its parts are taken as they are (no ".." folding, no case lookup). Folder
        // placeholders bring in host text, the rest the user wrote in the program's.
        std::string p;
        for (size_t i = 0; i < name.size();) {
            size_t end = i;
            while (end < name.size() && !isSeparator(name[end])) ++end;
            p += partToHost(name.substr(i, end - i), Text::Either);
            if (end < name.size()) p += '/';
            i = end + 1;
        }
        return p;
    }
    return hostPath(name);
}

std::string DriveMap::hostPath(std::string_view name, Text text) const {
    // A NUL byte would cut the host name short and name another file.
    if (name.empty() || name.find('\0') != std::string_view::npos) return {};
    std::string anchor;
    std::vector<std::string> parts;
    int working = workingDrive();
    if (hasDrive(name)) {
        int drive = driveIndex(name[0]);
        anchor = drives_[static_cast<size_t>(drive)];
        if (anchor.empty()) return {};
        prepareDrive(drive);
        name.remove_prefix(2);
        // "C:name" is relative to the working directory when that lies on the same drive.
        if ((name.empty() || !isSeparator(name[0])) && working == drive)
            addComponents(parts, std::string_view(workingDir_).substr(anchor.size()), Text::Host);
    } else {
        anchor = working >= 0 ? drives_[static_cast<size_t>(working)] : "/";
        if (working >= 0) prepareDrive(working);
        if (!isSeparator(name[0])) {
            std::string_view below = std::string_view(workingDir_).substr(working >= 0 ? anchor.size() : 0);
            addComponents(parts, below, Text::Host);
        }
    }
    addComponents(parts, name, text);
    if (anchor == drives_[kDriveC])
        if (const std::string* installed = dataMountOf(parts)) {
            parts.erase(parts.begin(), parts.begin() + 2);
            return resolve(*installed, parts);
        }
    return resolve(anchor, parts);
}

std::string DriveMap::workingDir() const {
    int drive = workingDrive();
    if (drive < 0) return utf8ToCp1252(workingDir_);
    std::string out(1, static_cast<char>('A' + drive));
    out += ':';
    // A drive's root ("C:/") ends with the separator that the rest begins with elsewhere.
    const std::string& root = drives_[static_cast<size_t>(drive)];
    std::string rest = utf8ToCp1252(std::string_view(workingDir_).substr(root.size() - (root.back() == '/' ? 1 : 0)));
    for (char& c : rest)
        if (c == '/') c = '\\';
    out += rest.empty() ? "\\" : rest;
    return out;
}

bool DriveMap::changeDir(std::string_view name, Text text) {
    std::string p = hostPath(name, text);
    if (!isDirectory(p)) return false;
    workingDir_ = withoutTrailingSlash(p);
    return true;
}

}  // namespace oralix
