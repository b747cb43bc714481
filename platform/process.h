// Other programs: starting them (in view and waited for, in view, hidden, or as the one child
// whose standard streams the interpreter drives), finding them on the PATH, and asking whether a
// program of some name is running.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/unique_fd.h"

namespace oralix {

// A command line split the way Windows programs split theirs: blanks and tabs separate words,
// double quotes group (a doubled quote inside quotes is one quote), backslashes are literal.
std::vector<std::string> splitCommandLine(std::string_view line);

// The file-name part of an executable's name without a final ".exe" (any case).
std::string_view withoutExeSuffix(std::string_view name);

// True when a running process has this executable name: the comparison ignores case (the rule
// of base/name_match.h),
// and "NAME.exe" also matches a process named NAME. Processes that have ended but were not yet
// reaped do not count.
bool processRunning(std::string_view name);

// Where a started program's standard streams go.
enum class ChildStreams {
    Inherit,  // ours: it gets the terminal (the console has handed it over)
    Quiet,    // input and output from and to /dev/null; errors to ours
    Hidden,   // all three from and to /dev/null
};

// Starts programs through the process starter (platform/process_starter.h) and remembers those
// not waited for, to reap them once they end.
class ProcessLauncher {
public:
    ProcessLauncher();
    ~ProcessLauncher();
    ProcessLauncher(const ProcessLauncher&) = delete;
    ProcessLauncher& operator=(const ProcessLauncher&) = delete;

    // The host path of a program named without a folder, searched on the children's PATH:
    // the name as written, then ignoring case, then without ".exe". Empty when not found.
    std::string findOnPath(std::string_view name) const;

    // Starts argv[0] (a host path) with the arguments; the process id, or -1.
    int start(const std::vector<std::string>& argv, const std::string& workingDir, ChildStreams streams);
    // Opens a document, folder or link (a host path, or a link as written) with the program the
    // desktop has for it: xdg-open on Linux, the shell's "open" verb on Windows. The id of the
    // process to wait for; 0 when the desktop opened it without a process to wait for (in a
    // program already running); -1 when nothing opens it.
    int openDocument(const std::string& document, const std::string& workingDir, ChildStreams streams);
    // True once the child has ended (it is then reaped).
    bool hasEnded(int pid);
    // Reaps every remembered child that has ended.
    void reapEnded();

    // The one child with redirected streams. Texts are Windows-1252 on our side; on the child's
    // they are UTF-8 on Linux, and on Windows the code page its programs use, Windows-1252 (a
    // child writing UTF-8 is read as such). Starting another closes our ends of the previous
    // child's pipes (the previous child keeps running).
    bool startChild(const std::vector<std::string>& argv, const std::string& workingDir);
    // What the child wrote on its output, and on its error stream, without waiting: output,
    // CR LF, errors when there is output; the errors alone otherwise; CR LF appended to any
    // text that is not empty.
    std::string readChildOutput();
    // Writes the text and CR LF to the child's input in one write (callers pause 100 ms first,
    // as the child may still be starting); its outcome is ignored and it never blocks.
    void sendChildLine(std::string_view text);
    int childPid() const { return childPid_; }

private:
    std::string readPipe(int fd);
    void closeChildPipes();

    std::vector<std::string> environment_;  // childEnvironment(), taken once
    std::vector<std::string> path_;         // childPathFolders(), taken once
    std::vector<int> started_;              // children not reaped yet
    int childPid_ = -1;
    UniqueFd childIn_, childOut_, childErr_;  // our ends of the child's pipes
};

}  // namespace oralix
