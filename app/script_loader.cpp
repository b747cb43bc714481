// Script files: Windows-1252 text, or UTF-8 converted to it.
#include "app/script_loader.h"

#include "base/cp1252.h"

namespace oralix {

std::vector<std::string> splitScript(std::string_view bytes) {
    std::string converted;
    if (hasNonAscii(bytes) && isValidUtf8(bytes)) {
        converted = utf8ToCp1252(bytes);
        bytes = converted;
    }
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        bytes.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace oralix
