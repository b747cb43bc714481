// The shell's "open" on Linux: what to start for a program name and its parameters. Programs
// run themselves, batch files run through this project's `cmd`, and documents, folders and
// links are handed to xdg-open.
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

// The words to start (the first a host path) for `program` as a script names it (the program's
// text, Windows-1252) and the raw parameter text (the host's text, UTF-8); empty when nothing can
// open the name. Names with a folder or a
// drive go through the drive map; bare names are looked for in the working directory, then on
// the children's PATH. Parameters are split by the Windows rules, except that `cmd` receives
// the text after its "/c" (or "/k") as one word.
std::vector<std::string> openCommand(std::string_view program, std::string_view params, const DriveMap& drives,
                                     const ProcessLauncher& launcher, OpenKind kind);

// The words of `cmd` for its parameter text: switches one by one up to "/c" or "/k", then the
// rest of the text, unchanged, as one word.
std::vector<std::string> cmdArguments(std::string_view params);

}  // namespace oralix
