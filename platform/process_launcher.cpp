// The process launcher's part that is the same on every system: starting programs through the
// process starter, and the one child with redirected streams.
#include "platform/child_pipes.h"
#include "platform/process.h"
#include "platform/process_starter.h"

namespace oralix {

ProcessLauncher::ProcessLauncher() : environment_(childEnvironment()), path_(childPathFolders()) {}

ProcessLauncher::~ProcessLauncher() {
    closeChildPipes();
    reapEnded();
}

int ProcessLauncher::start(const std::vector<std::string>& argv, const std::string& workingDir, ChildStreams streams) {
    reapEnded();
    if (argv.empty()) return -1;
    ProcessRequest request{argv[0], argv, workingDir, environment_, {}, {}, {}, false};
    if (streams != ChildStreams::Inherit) {
        // Not in view: a session of its own (no console window on Windows), so no key of ours
        // reaches it.
        request.ownSession = true;
        request.in = request.out = ChildStream::null();
        if (streams == ChildStreams::Hidden) request.err = ChildStream::null();
    }
    StartedProcess started = startProcess(request);
    if (started.pid < 0) return -1;
    started_.push_back(started.pid);
    return started.pid;
}

void ProcessLauncher::closeChildPipes() {
    childIn_.reset();
    childOut_.reset();
    childErr_.reset();
}

bool ProcessLauncher::startChild(const std::vector<std::string>& argv, const std::string& workingDir) {
    closeChildPipes();
    childPid_ = -1;
    if (argv.empty()) return false;
    UniqueFd inRead, inWrite, outRead, outWrite, errRead, errWrite;
    if (!makeChildPipe(inRead, inWrite) || !makeChildPipe(outRead, outWrite) || !makeChildPipe(errRead, errWrite))
        return false;
    // Its own session: no controlling terminal, as a hidden console of its own would be.
    ProcessRequest request{argv[0],
                           argv,
                           workingDir,
                           environment_,
                           ChildStream::descriptor(inRead.get()),
                           ChildStream::descriptor(outWrite.get()),
                           ChildStream::descriptor(errWrite.get()),
                           true};
    StartedProcess started = startProcess(request);
    if (started.pid < 0) return false;
    childIn_ = std::move(inWrite);
    childOut_ = std::move(outRead);
    childErr_ = std::move(errRead);
    neverBlock(childIn_.get());
    neverBlock(childOut_.get());
    neverBlock(childErr_.get());
    childPid_ = started.pid;
    started_.push_back(started.pid);
    return true;
}

std::string ProcessLauncher::readChildOutput() {
    std::string text = readPipe(childOut_.get());
    if (!text.empty()) {
        text += "\r\n";
        text += readPipe(childErr_.get());
    } else {
        text = readPipe(childErr_.get());
    }
    if (!text.empty()) text += "\r\n";
    return text;
}

}  // namespace oralix
