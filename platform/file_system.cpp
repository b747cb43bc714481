// POSIX implementation of the host file and folder operations.
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace oralix {

namespace {

// Falls back to EIO when errno is 0, so a failed call never reports 0, which means success.
int lastError() { return errno != 0 ? errno : EIO; }

int openFlags(HostFile::Mode mode) {
    switch (mode) {
        case HostFile::Mode::Read: return O_RDONLY;
        case HostFile::Mode::Append: return O_WRONLY | O_CREAT | O_APPEND;
        case HostFile::Mode::CreateNew: return O_WRONLY | O_CREAT | O_EXCL;
        case HostFile::Mode::Replace: return O_WRONLY | O_CREAT | O_TRUNC;
    }
    // Reached only for a value outside the enum.
    return O_RDONLY;
}

}  // namespace

std::unique_ptr<HostFile> HostFile::open(const std::string& path, Mode mode, int& error) {
    error = 0;
    if (path.empty()) {
        error = ENOENT;
        return nullptr;
    }
    // Opened without waiting, so that a pipe or device never holds the interpreter; only regular
    // files are taken.
    UniqueFd fd(::open(path.c_str(), openFlags(mode) | O_CLOEXEC | O_NONBLOCK, 0644));
    if (!fd.valid()) {
        error = lastError();
        return nullptr;
    }
    // fstat decides what was opened: anything but a regular file is refused, with EISDIR for a
    // folder and EINVAL otherwise. Only after that is O_NONBLOCK cleared, so reads and writes of
    // the file wait normally.
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return nullptr;
    }
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    return std::unique_ptr<HostFile>(new HostFile(std::move(fd)));
}

HostFile::~HostFile() = default;

long HostFile::read(char* buffer, size_t n, int& error) {
    error = 0;
    if (!fd_.valid()) {
        error = EBADF;
        return -1;
    }
    // A read interrupted by a signal is retried. A result of 0 means the end of the file.
    for (;;) {
        ssize_t got = ::read(fd_.get(), buffer, n);
        if (got >= 0) return static_cast<long>(got);
        if (errno == EINTR) continue;
        error = lastError();
        return -1;
    }
}

int HostFile::writeAll(std::string_view bytes) {
    if (!fd_.valid()) return EBADF;
    // Errors come from errno as the free writeAll left it, or EIO.
    return oralix::writeAll(fd_.get(), bytes) ? 0 : lastError();
}

int64_t HostFile::size() const {
    struct stat st {};
    if (!fd_.valid() || ::fstat(fd_.get(), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

// A negative offset is refused. Success requires lseek to land exactly on the requested offset.
bool HostFile::seek(int64_t offset) {
    return fd_.get() >= 0 && offset >= 0 && ::lseek(fd_.get(), static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

bool HostFile::isFileAt(const std::string& path) const {
    struct stat a {}, b {};
    if (!fd_.valid() || path.empty() || ::fstat(fd_.get(), &a) != 0 || ::stat(path.c_str(), &b) != 0) return false;
    // Equal device and inode numbers mean the same file, so a hard link or a symbolic link to this
    // file also counts.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int HostFile::close() { return fd_.close(); }

int removeFile(const std::string& path) {
    if (path.empty()) return ENOENT;
    return ::unlink(path.c_str()) == 0 ? 0 : lastError();
}

int renameNoReplace(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty()) return ENOENT;
    // RENAME_NOREPLACE makes the existence test and the rename one step. EINVAL or ENOSYS means
    // the kernel or file system does not offer it.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return lastError();
    // A file system without the no-replace rename: check first, then rename.
    if (pathExists(to)) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : lastError();
}

int makeDirectory(const std::string& path) {
    if (path.empty()) return ENOENT;
    return ::mkdir(path.c_str(), 0755) == 0 ? 0 : lastError();
}

// Works from the top down by recursion. For "a/b/c" it makes "a", then "a/b", then "a/b/c". The
// slash > 0 test stops at a leading "/" instead of recursing on an empty path.
int createFolders(const std::string& path) {
    if (path.empty()) return ENOENT;
    if (isDirectory(path)) return 0;
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0)
        if (int e = createFolders(path.substr(0, slash)); e != 0) return e;
    if (::mkdir(path.c_str(), 0755) == 0) return 0;
    int e = lastError();
    // EEXIST is success only when the thing at the path is a folder, for instance one made by
    // another process in the meantime.
    if (e == EEXIST) return isDirectory(path) ? 0 : ENOTDIR;
    return e;
}

int fileWriteProblem(const std::string& path) {
    if (path.empty()) return ENOENT;
    if (isDirectory(path)) return EISDIR;
    size_t slash = path.find_last_of('/');
    // The folder is the part before the last slash: "name" gives ".", "/name" gives "/", and "a/b"
    // gives "a".
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return lastError();
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    return ::access(folder.c_str(), W_OK) == 0 ? 0 : lastError();
}

int removeDirectory(const std::string& path) {
    if (path.empty()) return ENOENT;
    return ::rmdir(path.c_str()) == 0 ? 0 : lastError();
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isExecutableFile(const std::string& path) { return isRegularFile(path) && ::access(path.c_str(), X_OK) == 0; }

bool pathExists(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a link whose target is missing still exists.
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

bool makeSymbolicLink(const std::string& target, const std::string& link) {
    return ::symlink(target.c_str(), link.c_str()) == 0;
}

bool listDirectoryNames(const std::string& path, std::vector<std::string>& out) {
    out.clear();
    DIR* dir = path.empty() ? nullptr : ::opendir(path.c_str());
    if (!dir) return false;
    // Entries come in readdir's order, which is not sorted.
    while (const dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") out.push_back(std::move(name));
    }
    ::closedir(dir);
    return true;
}

bool listDirectory(const std::string& path, std::vector<DirectoryEntry>& out) {
    out.clear();
    std::vector<std::string> names;
    if (!listDirectoryNames(path, names)) return false;
    std::string base = path;
    if (base.empty() || base.back() != '/') base += '/';
    for (auto& name : names) {
        DirectoryEntry entry;
        struct stat st {};
        // An entry that cannot be stat'ed, such as a dangling link, stays neither folder nor file
        // but is still listed.
        if (::stat((base + name).c_str(), &st) == 0) {
            entry.isFolder = S_ISDIR(st.st_mode);
            entry.isFile = S_ISREG(st.st_mode);
        }
        entry.hidden = name[0] == '.';
        entry.name = std::move(name);
        out.push_back(std::move(entry));
    }
    return true;
}

}  // namespace oralix
