// What the shell's processes and streams do alike on every system: a stream from the descriptor
// a system's open gave, and a program run with its three streams and waited for.
#include <cerrno>

#include "platform/process_starter.h"
#include "platform/shell_process.h"
#include "platform/system_error_text.h"

namespace oralix {

std::unique_ptr<ShellStream> ShellStream::opened(int fd, const std::string& path, std::string& error) {
    if (fd < 0) {
        error = path + ": " + systemErrorText(errno);
        return nullptr;
    }
    return std::unique_ptr<ShellStream>(new ShellStream(UniqueFd(fd)));
}

int runShellProgram(const std::string& path, const std::vector<std::string>& argv, const ShellHandles& handles,
                    std::string& error) {
    ProcessRequest request;
    request.program = path;
    request.argv = argv;
    request.in = ChildStream::descriptor(handles.in);
    request.out = ChildStream::descriptor(handles.out);
    request.err = ChildStream::descriptor(handles.err);
    StartedProcess started = startProcess(request);
    if (started.pid < 0) {
        error = started.error;
        return -1;
    }
    errno = 0;
    const int status = waitForExit(started.pid);
    if (status < 0) error = path + ": " + systemErrorText(errno);
    return status;
}

}  // namespace oralix
