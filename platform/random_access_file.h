// Files read at any offset and kept open (the voice's unit data).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace oralix {

class RandomAccessFile {
public:
    virtual ~RandomAccessFile() = default;
    virtual uint64_t size() const = 0;
    // Reads up to n bytes starting at the offset; the count read (short at the end), or -1.
    virtual long readAt(uint64_t offset, char* buffer, size_t n) = 0;
};

// Opens a regular file read-only; nothing when it cannot be opened.
std::unique_ptr<RandomAccessFile> openRandomAccess(const std::string& path);

}  // namespace oralix
