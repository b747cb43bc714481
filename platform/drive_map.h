// Script file names as Windows writes them, mapped to host paths: drive letters stand for
// folders (C: is the per-user drive), "\" is "/", relative names are taken from the
// interpreter's own working directory, and each written component finds an existing entry whose
// name differs only in case. The first use of C: creates its folder and links the installation's
// read-only data (oxhome/som) into it.
//
// This is the one place where a name in the program's text (Windows-1252) becomes the host's
// name (UTF-8): every command that names a file hands the name over as the script wrote it, and
// nothing converts it before or after, so that each command reaches the same host file.
#pragma once

#include <array>
#include <utility>
#include <vector>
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

    // How a name's letters outside ASCII are written: in the program's text (Windows-1252), as
    // scripts, settings and typed text hold them; in the host's (UTF-8), as the command line of
    // this project's own tools holds them; or either, part by part (a part that is well-formed
    // UTF-8 is the host's, any other the program's: a Windows-1252 name is almost never
    // well-formed UTF-8).
    enum class Text { Program, Host, Either };

    // The host path (UTF-8) of a name written by a script (Windows-1252), or of one in the host's
    // text. "." and ".." are resolved by the text and never climb above a drive's folder. Names
    // on a drive that maps to nothing give an empty path (which no file operation accepts).
    std::string hostPath(std::string_view name, Text text = Text::Program) const;
    // The host path of a file or folder name taken from the settings: one that begins with "/"
    // is a host path already (a folder placeholder's expansion, "\" read as "/"), whose parts
    // the user wrote in the program's text are turned into the host's (a part that is
    // well-formed UTF-8 came from the host and stays); any other is a script's name as in hostPath.
    std::string settingPath(std::string_view name) const;
    // The host's text (UTF-8) of a name in the program's text that is not looked up as a path
    // here: a program name for the search path, a new name's last part, parameters handed to
    // another program.
    static std::string hostText(std::string_view programText);
    // The working directory as a host path.
    const std::string& workingHostDir() const { return workingDir_; }
    // The working directory as a script sees it ("C:\oxhome\timbrix"), or the host path when
    // it lies on no drive (Windows-1252 either way).
    std::string workingDir() const;
    // Makes the folder the working directory; false when it is not an existing folder.
    bool changeDir(std::string_view name, Text text = Text::Program);

private:
    // The drive whose folder holds the working directory (the longest such folder), or -1.
    int workingDrive() const;
    // Creates drive C:'s folder and links the installation data into it, once.
    void prepareDrive(int drive) const;
    // The installation folder that the components (oxhome, FOLDER, ...) of drive C: stand for
    // when no link to it could be made; nullptr when they are the drive's own.
    const std::string* dataMountOf(const std::vector<std::string>& parts) const;

    std::array<std::string, 26> drives_;
    std::string workingDir_;
    std::string dataFolder_;
    mutable bool driveCPrepared_ = false;
    // The installation's folders (name under oxhome, installed folder) that could not be linked.
    mutable std::vector<std::pair<std::string, std::string>> dataMounts_;
};

}  // namespace oralix
