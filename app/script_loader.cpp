// Script files: Windows-1252 text, or UTF-8 (with or without a byte-order mark) converted to it.
#include "app/script_loader.h"

#include <cerrno>

#include "base/cp1252.h"
#include "platform/files.h"
#include "platform/system_error_text.h"

namespace oralix {

namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
}  // namespace

std::vector<std::string> splitScript(std::string_view bytes) {
    // The mark is dropped before conversion; otherwise, as the valid UTF-8 of a character with no
    // Windows-1252 form, it would become a '?' at the start of the first line.
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) bytes.remove_prefix(kByteOrderMark.size());
    std::string converted = cp1252FromEither(bytes);
    // From here `bytes` views `converted`, which lives until the function returns, so the lines
    // are split from single-byte Windows-1252 characters.
    bytes = converted;
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        // For a last line without LF, find gives npos, substr takes the rest and the loop stops; a
        // final LF leaves nothing, so no empty line is added: "a\r\nb\n" gives "a" and "b".
        size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        bytes.remove_prefix(end + 1);
    }
    return lines;
}

bool loadScript(const std::string& path, std::vector<std::string>& lines, std::string& error) {
    // Built once so that every refusal below can end with the same statement of the limits.
    const std::string limits = "um script pode ter até " + std::to_string(ProgramStore::kMaxLines) + " linhas de até " +
                               std::to_string(kMaxScriptLineBytes) + " caracteres, e até " + std::to_string(kMaxScriptBytes) +
                               " bytes";
    std::string bytes;
    if (int e = readFileAtMost(path, kMaxScriptBytes, bytes); e != 0) {
        error = "não foi possível ler o script " + path + ": " + systemErrorText(e);
        // Only a read that fails with EFBIG gets the limits added to the system's reason.
        if (e == EFBIG) error += "; " + limits;
        return false;
    }
    lines = splitScript(bytes);
    // Both limits are checked after conversion, so a line's length counts Windows-1252 characters,
    // not the UTF-8 bytes of the file.
    if (lines.size() > static_cast<size_t>(ProgramStore::kMaxLines)) {
        error = "o script " + path + " tem " + std::to_string(lines.size()) + " linhas; " + limits;
        return false;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].size() > kMaxScriptLineBytes) {
            // i + 1 gives the line number counted from 1, as the user sees it.
            error = "a linha " + std::to_string(i + 1) + " do script " + path + " tem " + std::to_string(lines[i].size()) +
                    " caracteres; " + limits;
            return false;
        }
    }
    return true;
}

}  // namespace oralix
