// The script built into timbrix, as Windows-1252 lines.
#pragma once

#include <string_view>
#include <vector>

namespace oralix {

const std::vector<std::string_view>& builtinScriptLines();

}  // namespace oralix
