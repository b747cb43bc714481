// Loading a script file into program lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/program_store.h"

namespace oralix {

// The longest line a script may hold, in characters without its line end. With the most lines a
// program may have, it bounds the size of any script that can run: a larger file is refused
// before it is read whole (a UTF-8 byte-order mark and CR LF line ends counted in).
constexpr size_t kMaxScriptLineBytes = 4096;
constexpr size_t kMaxScriptBytes = static_cast<size_t>(ProgramStore::kMaxLines) * (kMaxScriptLineBytes + 2) + 3;

// Splits file bytes into lines (LF or CR LF ends a line; a last line without an end counts).
// A UTF-8 byte-order mark at the start is dropped. A file that is valid UTF-8 with non-ASCII
// characters is converted to Windows-1252 first.
std::vector<std::string> splitScript(std::string_view bytes);

// Reads and splits the script file at `path` (a host path). False, with the reason in
// Portuguese (UTF-8) in `error`, when it cannot be read or cannot be run whole: larger than
// kMaxScriptBytes, more lines than a program holds, or a line of more than kMaxScriptLineBytes
// characters.
bool loadScript(const std::string& path, std::vector<std::string>& lines, std::string& error);

}  // namespace oralix
