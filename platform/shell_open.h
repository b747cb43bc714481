// The shell's "open": what to start for a program name and its parameters. Programs run
// themselves, batch files run through `cmd`, and documents, folders and links go to the
// desktop, which opens each with the program it has for it (ProcessLauncher::openDocument).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/drive_map.h"
#include "platform/process.h"

namespace oralix {

enum class OpenKind {
    Open,     // the shell's "open": programs, batch files, documents, folders and links
    Program,  // a process start: programs and batch files only
};

// What "open" starts: a program with its words, or a document, folder or link for the desktop.
struct OpenTarget {
    std::vector<std::string> argv;  // a program (its host path) and its arguments
    std::string document;           // or a host path or a link, opened by the desktop
    bool empty() const { return argv.empty() && document.empty(); }
};

// What to start for `program` as a script names it (the program's text, Windows-1252) and the
// raw parameter text (the host's text, UTF-8); empty when nothing can open the name, and never a
// document for OpenKind::Program. Names with a folder or a
// drive go through the drive map; bare names are looked for in the working directory, then on
// the children's PATH. Parameters are split by the Windows rules, except that `cmd` receives
// the text after its "/c" (or "/k") as one word.
OpenTarget openCommand(std::string_view program, std::string_view params, const DriveMap& drives,
                       const ProcessLauncher& launcher, OpenKind kind);

// Starts what openCommand found in `workingDir`: the id of the process to wait for, 0 when the
// desktop opened a document in a program it gives no process of (one already running), -1 when
// nothing could be started.
int startOpenTarget(ProcessLauncher& launcher, const OpenTarget& target, const std::string& workingDir, ChildStreams streams);

// The words of `cmd` for its parameter text: switches one by one up to "/c" or "/k", then the
// rest of the text, unchanged, as one word.
std::vector<std::string> cmdArguments(std::string_view params);

}  // namespace oralix
