// The host file and folder operations on Windows: the C runtime's wide-character calls, so that
// every name reaches the system in UTF-16 whatever the code page, and its error numbers.
#include "platform/file_system.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>

#include "platform/win32/wide_text.h"

namespace oralix {

namespace {

// A failure that left errno at zero is reported as EIO, so a failure is never returned as 0.
int lastError() { return errno != 0 ? errno : EIO; }

// Every mode but Read creates the file when absent; CreateNew fails with EEXIST when it exists,
// Replace empties it, Append writes at the end.
int openFlags(HostFile::Mode mode) {
    switch (mode) {
        case HostFile::Mode::Read: return _O_RDONLY;
        case HostFile::Mode::Append: return _O_WRONLY | _O_CREAT | _O_APPEND;
        case HostFile::Mode::CreateNew: return _O_WRONLY | _O_CREAT | _O_EXCL;
        case HostFile::Mode::Replace: return _O_WRONLY | _O_CREAT | _O_TRUNC;
    }
    return _O_RDONLY;
}

// An empty path never reaches _wstat64 and counts as not found.
bool statOf(const std::string& path, struct _stat64& st) { return !path.empty() && ::_wstat64(wideFromUtf8(path).c_str(), &st) == 0; }

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// The folder part of a path ("." when it has none; a drive's root keeps its separator).
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    // No separator: "C:x" gives "C:" and "x" gives ".".
    if (slash == std::string::npos) return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : ".";
    // A root keeps its separator: "\x" gives "\" and "C:\x" gives "C:\", while "C:\a\b" gives
    // "C:\a" below.
    if (slash == 0 || (slash == 2 && path[1] == ':')) return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

}  // namespace

std::unique_ptr<HostFile> HostFile::open(const std::string& path, Mode mode, int& error) {
    error = 0;
    if (path.empty()) {
        error = ENOENT;
        return nullptr;
    }
    // Folders are refused before opening, so the caller gets EISDIR whatever _wopen would say.
    if (isDirectory(path)) {
        error = EISDIR;
        return nullptr;
    }
    UniqueFd fd(::_wopen(wideFromUtf8(path).c_str(), openFlags(mode) | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE));
    if (!fd.valid()) {
        error = lastError();
        return nullptr;
    }
    struct _stat64 st {};
    // Only regular files are kept; a device or anything else opened by the name gives EINVAL, and
    // a failed _fstat64 leaves st zeroed and so also gives EINVAL.
    if (::_fstat64(fd.get(), &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) {
        error = (st.st_mode & _S_IFMT) == _S_IFDIR ? EISDIR : EINVAL;
        return nullptr;
    }
    return std::unique_ptr<HostFile>(new HostFile(std::move(fd)));
}

HostFile::~HostFile() = default;

long HostFile::read(char* buffer, size_t n, int& error) {
    error = 0;
    if (!fd_.valid()) {
        error = EBADF;
        return -1;
    }
    // _read takes an unsigned count and returns an int, so a request is capped at 1 GiB
    // (0x40000000); a larger n returns at most that many bytes.
    const unsigned count = n > 0x40000000 ? 0x40000000u : static_cast<unsigned>(n);
    const int got = ::_read(fd_.get(), buffer, count);
    if (got >= 0) return got;
    error = lastError();
    return -1;
}

int HostFile::writeAll(std::string_view bytes) {
    if (!fd_.valid()) return EBADF;
    // 0 when every byte was written, else the error number.
    return oralix::writeAll(fd_.get(), bytes) ? 0 : lastError();
}

int64_t HostFile::size() const {
    struct _stat64 st {};
    if (!fd_.valid() || ::_fstat64(fd_.get(), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

// True only when the new position equals offset; negative offsets are refused without a call.
bool HostFile::seek(int64_t offset) { return fd_.valid() && offset >= 0 && ::_lseeki64(fd_.get(), offset, SEEK_SET) == offset; }

bool HostFile::isFileAt(const std::string& path) const {
    if (!fd_.valid() || path.empty()) return false;
    HANDLE mine = reinterpret_cast<HANDLE>(::_get_osfhandle(fd_.get()));
    // Opened with no access and every share mode so that it conflicts with no other opener; backup
    // semantics lets a folder be opened too.
    HANDLE other = CreateFileW(wideFromUtf8(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (other == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    // Same file when the volume serial and both halves of the file index match, so two names or
    // links of one file compare equal.
    const bool same = GetFileInformationByHandle(mine, &a) && GetFileInformationByHandle(other, &b) &&
                      a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
                      a.nFileIndexLow == b.nFileIndexLow;
    CloseHandle(other);
    return same;
}

int HostFile::close() { return fd_.close(); }

int removeFile(const std::string& path) {
    if (path.empty()) return ENOENT;
    // Folders are left to removeDirectory.
    if (isDirectory(path)) return EISDIR;
    return ::_wunlink(wideFromUtf8(path).c_str()) == 0 ? 0 : lastError();
}

// Windows' rename never replaces an existing target.
int renameNoReplace(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty()) return ENOENT;
    return ::_wrename(wideFromUtf8(from).c_str(), wideFromUtf8(to).c_str()) == 0 ? 0 : lastError();
}

int makeDirectory(const std::string& path) {
    if (path.empty()) return ENOENT;
    return ::_wmkdir(wideFromUtf8(path).c_str()) == 0 ? 0 : lastError();
}

int createFolders(const std::string& path) {
    if (path.empty()) return ENOENT;
    if (isDirectory(path)) return 0;
    const std::string folder = folderOf(path);
    // Parents first, stopping at "." and at a drive or its root: "C:\a\b" creates "C:\a" then
    // "C:\a\b", never "C:\"; the folder != path test ends the recursion on a root such as "\".
    if (folder != "." && folder != path && !(folder.size() <= 3 && folder.size() >= 2 && folder[1] == ':'))
        if (int e = createFolders(folder); e != 0) return e;
    if (makeDirectory(path) == 0) return 0;
    const int e = lastError();
    // EEXIST is success only when a folder is there, which also covers another process creating it
    // meanwhile; a file by that name gives ENOTDIR.
    if (e == EEXIST) return isDirectory(path) ? 0 : ENOTDIR;
    return e;
}

// 0 when a file could be written at path as far as its folder goes: the folder must exist, be a
// folder and pass the write-access check (mode 2); otherwise the error number.
int fileWriteProblem(const std::string& path) {
    if (path.empty()) return ENOENT;
    if (isDirectory(path)) return EISDIR;
    struct _stat64 st {};
    const std::string folder = folderOf(path);
    if (!statOf(folder, st)) return lastError();
    if ((st.st_mode & _S_IFMT) != _S_IFDIR) return ENOTDIR;
    return ::_waccess(wideFromUtf8(folder).c_str(), 2) == 0 ? 0 : lastError();
}

int removeDirectory(const std::string& path) {
    if (path.empty()) return ENOENT;
    return ::_wrmdir(wideFromUtf8(path).c_str()) == 0 ? 0 : lastError();
}

bool isDirectory(const std::string& path) {
    struct _stat64 st {};
    return statOf(path, st) && (st.st_mode & _S_IFMT) == _S_IFDIR;
}

bool isRegularFile(const std::string& path) {
    struct _stat64 st {};
    return statOf(path, st) && (st.st_mode & _S_IFMT) == _S_IFREG;
}

// What Windows runs by itself.
bool isExecutableFile(const std::string& path) {
    // Only regular files count, and only by an extension of exactly three letters after the last
    // dot, compared without case: "SETUP.EXE" qualifies, "a.exe.txt" and "x.ps1" do not.
    if (!isRegularFile(path)) return false;
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot + 4 != path.size()) return false;
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == "exe" || extension == "com" || extension == "bat" || extension == "cmd";
}

// Files and folders alike count, since only the attributes are asked.
bool pathExists(const std::string& path) { return !path.empty() && GetFileAttributesW(wideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

bool makeSymbolicLink(const std::string& target, const std::string& link) {
    // A link to a folder needs the directory flag; the target's kind is read when the link is
    // made, so a missing target gives a file link.
    const DWORD flags = (isDirectory(target) ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | 0x2 /* unprivileged create */;
    return CreateSymbolicLinkW(wideFromUtf8(link).c_str(), wideFromUtf8(target).c_str(), flags) != 0;
}

namespace {

// Calls `each` with every entry of the folder but "." and ".."; false when it cannot be read.
template <typename Each>
bool forEachEntry(const std::string& path, Each each) {
    if (path.empty()) return false;
    std::string pattern = path;
    // "C:\a" becomes "C:\a\*" and "C:\" becomes "C:\*".
    if (!isSeparator(pattern.back())) pattern += '\\';
    pattern += '*';
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(wideFromUtf8(pattern).c_str(), &found);
    // A folder that exists with no entry at all is an empty listing, not a failure; any other
    // failed search is.
    if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND && isDirectory(path);
    do {
        std::string name = utf8FromWide(found.cFileName);
        // Names arrive in UTF-16 and go out as UTF-8, in the order the system lists them.
        if (name != "." && name != "..") each(std::move(name), found.dwFileAttributes);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return true;
}

}  // namespace

bool listDirectoryNames(const std::string& path, std::vector<std::string>& out) {
    out.clear();
    return forEachEntry(path, [&out](std::string name, DWORD) { out.push_back(std::move(name)); });
}

bool listDirectory(const std::string& path, std::vector<DirectoryEntry>& out) {
    out.clear();
    return forEachEntry(path, [&out](std::string name, DWORD attributes) {
        DirectoryEntry entry;
        entry.isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // Devices are neither file nor folder.
        entry.isFile = !entry.isFolder && (attributes & FILE_ATTRIBUTE_DEVICE) == 0;
        // Names beginning with a dot count as hidden as well as those Windows marks hidden.
        entry.hidden = name[0] == '.' || (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
        entry.name = std::move(name);
        out.push_back(std::move(entry));
    });
}

}  // namespace oralix
