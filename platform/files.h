// Files: whole-file reading and writing, appending to an open file, and the environment.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace oralix {

class AppendFile {
public:
    virtual ~AppendFile() = default;
    virtual bool write(std::string_view bytes) = 0;
};

// A file read piece by piece.
class ReadFile {
public:
    virtual ~ReadFile() = default;
    // Reads up to n bytes; the count read (0 at the end), or -1 on an error.
    virtual long read(char* buffer, size_t n) = 0;
    // Moves n bytes forward without reading them; false when that is not possible.
    virtual bool skip(uint64_t n) = 0;
};

class Files {
public:
    virtual ~Files() = default;
    // Reads the whole file; on failure returns false and a reason in `error`.
    virtual bool readFile(const std::string& path, std::string& out, std::string& error) = 0;
    // Writes through a temporary file and a rename, so the target is never half written.
    virtual bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string& error) = 0;
    virtual std::unique_ptr<AppendFile> createForAppend(const std::string& path, std::string& error) = 0;
    virtual bool fileExists(const std::string& path) = 0;
    virtual std::unique_ptr<ReadFile> openForReading(const std::string& path) = 0;
};

std::unique_ptr<Files> makeSystemFiles();

// Removes the temporary files that atomic writes of `path` interrupted by the end of their
// program left next to it. Only for a caller that knows nobody is writing `path` now (one that
// holds the lock its writers take); the count removed.
int removeAtomicWriteLeftovers(const std::string& path);

// Reads a whole file, or a stream to its end, that holds at most maxBytes bytes: 0, or the
// error number. EFBIG when it holds more: a regular file is judged by its size before anything
// is read, a stream (a pipe, a device such as /dev/zero) once maxBytes + 1 bytes have come, so
// memory never grows past the bound. EISDIR for a folder.
int readFileAtMost(const std::string& path, size_t maxBytes, std::string& out);

// Value of an environment variable, or nothing when it is unset.
std::optional<std::string> environmentValue(const char* name);

}  // namespace oralix
