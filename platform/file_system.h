// Host files and folders by host path: open files, deleting, renaming, copying targets, folders,
// sizes and folder listings. Error results are the system's error numbers (0 = success).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/unique_fd.h"

namespace oralix {

// One open host file, read or written by bytes.
class HostFile {
public:
    enum class Mode {
        Read,       // an existing file (not a folder), from its start
        Append,     // writing at the end, created when missing
        CreateNew,  // a new file; fails when the name exists
        Replace,    // created, or emptied when it exists
    };
    // Opens a regular file; nullptr on failure (a folder, a pipe or a device included) with the
    // error number in `error`.
    static std::unique_ptr<HostFile> open(const std::string& path, Mode mode, int& error);
    ~HostFile();
    HostFile(const HostFile&) = delete;
    HostFile& operator=(const HostFile&) = delete;

    // Reads up to n bytes: the count read (0 at the end), or -1 with `error` set.
    long read(char* buffer, size_t n, int& error);
    // Writes every byte; 0 or the error number.
    int writeAll(std::string_view bytes);
    // The size in bytes, or -1.
    int64_t size() const;
    // Moves to a byte offset from the start; false when that is not possible.
    bool seek(int64_t offset);
    // True when the path names this very file (the same file on disk, under any name).
    bool isFileAt(const std::string& path) const;
    // Closes the file; 0 or the error number the close reported. Later calls do nothing.
    int close();

private:
    explicit HostFile(UniqueFd fd) : fd_(std::move(fd)) {}
    UniqueFd fd_;
};

// 0 or the error number. A folder is not a file for removeFile.
int removeFile(const std::string& path);
// Renames or moves a file or folder; fails (EEXIST) rather than replace an existing target.
int renameNoReplace(const std::string& from, const std::string& to);
int makeDirectory(const std::string& path);
// Creates the folder and every missing folder above it: 0, or the error number of the first
// folder that cannot be made (ENOTDIR when a file stands where a folder must be).
int createFolders(const std::string& path);
// 0 when a file can be created or replaced at `path` (its folder exists and may be written, and
// the path is not a folder), else the error number that would stop it.
int fileWriteProblem(const std::string& path);
int removeDirectory(const std::string& path);
// The one test for each kind of path (links are followed).
bool isDirectory(const std::string& path);
bool isRegularFile(const std::string& path);
// A regular file we may run.
bool isExecutableFile(const std::string& path);
// True when something (even a dangling link) has the name.
bool pathExists(const std::string& path);
// Makes `link` a symbolic link to `target`; false on failure.
bool makeSymbolicLink(const std::string& target, const std::string& link);

struct DirectoryEntry {
    std::string name;  // as the host gives it (UTF-8)
    bool isFolder = false;
    bool isFile = false;  // a regular file (links are followed)
    bool hidden = false;  // the name starts with a dot
};
// The entries of a folder (without "." and ".."); false when it cannot be read.
bool listDirectory(const std::string& path, std::vector<DirectoryEntry>& out);
// Only the names of a folder's entries, without looking at each one.
bool listDirectoryNames(const std::string& path, std::vector<std::string>& out);

}  // namespace oralix
