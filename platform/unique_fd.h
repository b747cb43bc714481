// An owned host file descriptor (closed once, by its one owner) and the one way to write a
// whole buffer to a descriptor.
#pragma once

#include <string_view>

namespace oralix {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { close(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Gives the descriptor up without closing it.
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes the descriptor held (if any) and takes `fd`.
    void reset(int fd = -1);
    // Closes the descriptor: 0, or the error number the close reported. Later calls do nothing.
    int close();

private:
    int fd_ = -1;
};

// Writes every byte, again after an interruption and after a short write. False on an error
// (errno tells which; a closed pipe included).
bool writeAll(int fd, std::string_view bytes);

}  // namespace oralix
