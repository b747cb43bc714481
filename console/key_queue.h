// The keyboard queue: up to 64 pending key bytes, oldest first. Bytes that do not fit are dropped.
#pragma once

#include <cstring>

namespace oralix {

class KeyQueue {
public:
    static constexpr int kCapacity = 64;

    int count() const { return count_; }
    bool empty() const { return count_ == 0; }
    // Adds a byte when there is room; false when it was dropped.
    bool push(unsigned char byte) {
        if (count_ >= kCapacity) return false;
        bytes_[count_++] = byte;
        return true;
    }
    // The oldest byte (the queue must not be empty).
    unsigned char pop() {
        unsigned char b = bytes_[0];
        std::memmove(bytes_, bytes_ + 1, static_cast<size_t>(count_ - 1));
        --count_;
        return b;
    }
    void clear() { count_ = 0; }

private:
    unsigned char bytes_[kCapacity] = {};
    int count_ = 0;
};

}  // namespace oralix
