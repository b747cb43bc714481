// What the `cmd` program needs of the operating system: descriptors for redirections, running a
// program with chosen standard streams and waiting for it, and finding programs and files.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
    ~ShellStream();
    ShellStream(const ShellStream&) = delete;
    ShellStream& operator=(const ShellStream&) = delete;
    int handle() const { return fd_; }

    // Errors are short host texts (UTF-8).
    static std::unique_ptr<ShellStream> openOutput(const std::string& path, bool append, std::string& error);
    static std::unique_ptr<ShellStream> openInput(const std::string& path, std::string& error);
    // An anonymous file for reading and writing (it has no name once opened).
    static std::unique_ptr<ShellStream> temporary(std::string& error);
    // Moves back to the start, for reading what was written.
    bool rewind();

private:
    explicit ShellStream(int fd) : fd_(fd) {}
    int fd_;
};

// Writes all bytes to a descriptor; false on an error (a closed pipe included).
bool writeToHandle(int handle, std::string_view bytes);

// Runs a program with the three streams and waits for it to end. The exit status (128 + the
// signal when a signal ended it), or -1 with a reason when it could not be started.
int runShellProgram(const std::string& path, const std::vector<std::string>& argv, const ShellHandles& handles,
                    std::string& error);

bool isRegularFile(const std::string& path);
bool isExecutableFile(const std::string& path);
bool isFolder(const std::string& path);
// The path of the entry of `folder` named `name` regardless of case (the exact name first);
// empty when there is none.
std::string findIgnoringCase(const std::string& folder, const std::string& name);

// The folder of the running executable; empty when unknown.
std::string currentExecutableFolder();
// The folders of PATH, in order.
std::vector<std::string> pathFolders();
// Puts a folder first on this process's PATH, so that the programs it starts find it first.
void putFirstOnPath(const std::string& folder);
// Changes this process's working directory.
bool changeProcessDirectory(const std::string& path);

}  // namespace oralix
