// Script file names as Windows writes them, mapped to host paths: drive letters stand for
// folders (C: is the per-user drive), "\" is "/", and relative names are taken from the
// interpreter's own working directory.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace oralix {

class DriveMap {
public:
    // `driveC` is the host folder that C: stands for; the working directory starts at the
    // process's current directory.
    explicit DriveMap(std::string driveC);

    // Makes a drive letter (A-Z, any case) stand for a host folder; empty removes it.
    void setDrive(char letter, std::string hostFolder);
    // The host folder of a drive letter, empty when the letter maps to nothing.
    const std::string& driveFolder(char letter) const;

    // The host path of a name written by a script. Names on a drive that maps to nothing give
    // an empty path (which no file operation accepts).
    std::string hostPath(std::string_view name) const;
    // The working directory as a host path.
    const std::string& workingHostDir() const { return workingDir_; }
    // The working directory as a script sees it ("C:\oxhome\timbrix"), or the host path when
    // it lies on no drive.
    std::string workingDir() const;
    // Makes the folder the working directory; false when it is not an existing folder.
    bool changeDir(std::string_view name);

private:
    std::array<std::string, 26> drives_;
    std::string workingDir_;
};

}  // namespace oralix
