// Script file names as Windows writes them, mapped to host paths: drive letters stand for
// folders (C: is the per-user drive), "\" is "/", relative names are taken from the
// interpreter's own working directory, and each written component finds an existing entry whose
// name differs only in case. The first use of C: creates its folder and links the installation's
// read-only data (oxhome/som) into it.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/environment.h"

namespace oralix {

class DriveMap {
public:
    // `driveC` is the host folder that C: stands for, `dataFolder` the installation's data
    // folder (its oxhome/som appears as C:\oxhome\som; empty: none); the working directory
    // starts at the process's current directory.
    DriveMap(std::string driveC, std::string dataFolder);
    explicit DriveMap(const Environment& env) : DriveMap(env.driveC(), env.dataFolder) {}

    // Makes a drive letter (A-Z, any case) stand for a host folder; empty removes it.
    void setDrive(char letter, std::string hostFolder);
    // The host folder of a drive letter, empty when the letter maps to nothing.
    const std::string& driveFolder(char letter) const;

    // The host path (UTF-8) of a name written by a script (Windows-1252). "." and ".." are
    // resolved by the text and never climb above a drive's folder. Names on a drive that maps to
    // nothing give an empty path (which no file operation accepts).
    std::string hostPath(std::string_view name) const;
    // The host path of a file or folder name taken from the settings: one that begins with "/"
    // is a host path already (a folder placeholder's expansion, "\" read as "/"); any other is
    // a script's name as in hostPath.
    std::string settingPath(std::string_view name) const;
    // The working directory as a host path.
    const std::string& workingHostDir() const { return workingDir_; }
    // The working directory as a script sees it ("C:\oxhome\timbrix"), or the host path when
    // it lies on no drive (Windows-1252 either way).
    std::string workingDir() const;
    // Makes the folder the working directory; false when it is not an existing folder.
    bool changeDir(std::string_view name);

private:
    // The drive whose folder holds the working directory (the longest such folder), or -1.
    int workingDrive() const;
    // Creates drive C:'s folder and links the installation data into it, once.
    void prepareDrive(int drive) const;

    std::array<std::string, 26> drives_;
    std::string workingDir_;
    std::string dataFolder_;
    mutable bool driveCPrepared_ = false;
};

}  // namespace oralix
