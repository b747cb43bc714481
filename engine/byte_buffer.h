// The write buffer of the binary-file commands: up to 128 MiB of bytes with a fill count. Memory
// is taken as the buffer fills, so an unused buffer costs nothing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace oralix {

class ByteBuffer {
public:
    static constexpr size_t kCapacity = 134217728;

    explicit ByteBuffer(size_t capacity = kCapacity) : capacity_(capacity) {}

    size_t capacity() const { return capacity_; }
    size_t fill() const { return bytes_.size(); }
    bool full() const { return bytes_.size() >= capacity_; }
    size_t room() const { return capacity_ - bytes_.size(); }
    std::string_view filled() const { return bytes_; }

    // Appends every byte, or none when they do not fit.
    bool append(std::string_view bytes) {
        if (bytes.size() > room()) return false;
        makeRoom(bytes.size());
        bytes_.append(bytes);
        return true;
    }
    // Adds n bytes at the end for the caller to fill, and returns where they start; nullptr when
    // they do not fit. `keep` then gives back those that were not filled.
    char* extend(size_t n) {
        if (n > room()) return nullptr;
        makeRoom(n);
        size_t at = bytes_.size();
        bytes_.resize(at + n);
        return bytes_.data() + at;
    }
    void keep(size_t fillCount) { bytes_.resize(std::min(fillCount, bytes_.size())); }
    // The fill count returns to 0; the memory stays for the next bytes.
    void empty() { bytes_.clear(); }
    // The fill count returns to 0 and the memory is given back.
    void discard() { std::string().swap(bytes_); }

private:
    // Grows the memory by doubling, never past the capacity.
    void makeRoom(size_t n) {
        size_t needed = bytes_.size() + n;
        if (needed <= bytes_.capacity()) return;
        bytes_.reserve(std::min(capacity_, std::max(needed, bytes_.capacity() * 2)));
    }

    size_t capacity_;
    std::string bytes_;
};

}  // namespace oralix
