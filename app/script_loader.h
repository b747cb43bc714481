// Loading a script file into program lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace oralix {

// Splits file bytes into lines (LF or CR LF ends a line; a last line without an end counts).
// A file that is valid UTF-8 with non-ASCII characters is converted to Windows-1252 first.
std::vector<std::string> splitScript(std::string_view bytes);

}  // namespace oralix
