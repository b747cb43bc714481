// What the `cmd` program needs of the operating system: descriptors for redirections, and
// running a program with chosen standard streams and waiting for it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/unique_fd.h"

namespace oralix {

// The three standard streams of a command, as host descriptors.
struct ShellHandles {
    int in = 0;
    int out = 1;
    int err = 2;
};

// A descriptor opened for a redirection or a pipe, closed on destruction.
class ShellStream {
public:
    int handle() const { return fd_.get(); }

    // Errors are short host texts (UTF-8).
    static std::unique_ptr<ShellStream> openOutput(const std::string& path, bool append, std::string& error);
    static std::unique_ptr<ShellStream> openInput(const std::string& path, std::string& error);
    // An anonymous file for reading and writing (it has no name once opened).
    static std::unique_ptr<ShellStream> temporary(std::string& error);
    // Moves back to the start, for reading what was written.
    bool rewind();

private:
    explicit ShellStream(UniqueFd fd) : fd_(std::move(fd)) {}
    static std::unique_ptr<ShellStream> opened(int fd, const std::string& path, std::string& error);
    UniqueFd fd_;
};

// Runs a program with the three streams and waits for it to end. The exit status (128 + the
// signal when a signal ended it), or -1 with a reason when it could not be started.
int runShellProgram(const std::string& path, const std::vector<std::string>& argv, const ShellHandles& handles,
                    std::string& error);

// Changes this process's working directory.
bool changeProcessDirectory(const std::string& path);

}  // namespace oralix
