// POSIX: the text and the output pass through the command interpreter's temporary streams.
#include "platform/program_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/shell_process.h"
#include "platform/unique_fd.h"

namespace oralix {

// Output is cleared first, so every failure path leaves it empty, the early ones included.
int runProgramOnText(const std::vector<std::string>& argv, std::string_view input, std::string& output,
                     std::string& error) {
    output.clear();
    if (argv.empty()) {
        error = "no program named";
        return -1;
    }
    // Both sides of the program go through unnamed temporary files: the input text is written
    // whole before the program starts, and its output is read back only after it has ended.
    auto in = ShellStream::temporary(error);
    if (!in) return -1;
    auto out = ShellStream::temporary(error);
    if (!out) return -1;
    // The input file is rewound after writing so that the program reads the text from its first
    // byte.
    if (!writeAll(in->handle(), input) || !in->rewind()) {
        error = std::string("temporary file: ") + std::strerror(errno);
        return -1;
    }
    // Standard error is descriptor 2, shared with this process. runShellProgram waits for the
    // program to end, so the output file is complete when it returns.
    int status = runShellProgram(argv[0], argv, ShellHandles{in->handle(), out->handle(), 2}, error);
    if (status < 0) return -1;
    if (!out->rewind()) {
        error = std::string("temporary file: ") + std::strerror(errno);
        return -1;
    }
    char buffer[65536];
    while (true) {
        ssize_t n = ::read(out->handle(), buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // An interrupted read is retried; any other failure throws away what was gathered.
            if (errno == EINTR) continue;
            error = std::string("reading the output: ") + std::strerror(errno);
            output.clear();
            return -1;
        }
        output.append(buffer, static_cast<size_t>(n));
    }
    return status;
}

}  // namespace oralix
