// The shell's "open" verb (ShellExecuteExW): Windows opens a document, folder, link or program
// name with the program it has for it.
#pragma once

#include <string>

namespace oralix {

enum class ShellShow { Normal, Hidden };

// True when the shell opened `file` (a host path, a link or a name the shell knows) with
// `parameters` (command-line text, none when empty) in `folder` (ours when empty). No message
// box of Windows' own comes up: a failure is the caller's to say. With `process`, it receives the
// handle of the process that opens the file, which the caller then owns, or null when the shell
// gives none (a program already running took the file).
bool shellOpen(const std::string& file, const std::string& parameters, const std::string& folder, ShellShow show,
               void** process = nullptr);

}  // namespace oralix
