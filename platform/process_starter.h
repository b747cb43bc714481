// The one way this program starts another: a program file, its words, the folder it starts in,
// its environment and its three standard streams. Every child gets the default signal
// dispositions, an empty signal mask and none of our descriptors but the three streams; its
// PATH has this program's folder first unless an environment of its own is given.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace oralix {

// Where one of the child's standard streams comes from or goes to.
struct ChildStream {
    enum class Kind {
        Inherit,     // ours, as it is
        Null,        // /dev/null
        Descriptor,  // a descriptor of ours (it stays ours; the child gets a copy)
    };
    Kind kind = Kind::Inherit;
    int fd = -1;

    static ChildStream inherit() { return {}; }
    static ChildStream null() { return {Kind::Null, -1}; }
    static ChildStream descriptor(int fd) { return {Kind::Descriptor, fd}; }
};

struct ProcessRequest {
    std::string program;                                  // host path of the program file
    std::vector<std::string> argv;                        // its words, argv[0] first; {program} when empty
    std::string workingDir;                               // empty: ours
    std::optional<std::vector<std::string>> environment;  // "NAME=value" each; childEnvironment() when absent
    ChildStream in, out, err;
    bool ownSession = false;  // a session of its own: no controlling terminal, no keys of ours
};

struct StartedProcess {
    int pid = -1;       // -1 when it could not be started
    std::string error;  // then why, as a short host text (UTF-8)
};

// Starts the program and returns at once. A program that cannot be run (missing, not
// executable, a working folder that does not exist) is a failure here, with nothing left to
// reap. A started child must be waited for (waitForExit) or reaped by its owner.
StartedProcess startProcess(const ProcessRequest& request);

// Waits for a started child to end: its exit status, 128 + the signal when a signal ended it,
// or -1 when it cannot be waited for.
int waitForExit(int pid);

// The PATH folders children see, in order: this program's folder first, then our PATH (or the
// usual system folders when it is unset). Empty entries are dropped: the working directory is
// never searched by accident.
std::vector<std::string> childPathFolders();
// Our environment with PATH made of childPathFolders().
std::vector<std::string> childEnvironment();

}  // namespace oralix
