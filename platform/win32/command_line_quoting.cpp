// Words quoted the way Windows programs split their command lines.
#include "platform/win32/command_line_quoting.h"

#include "base/name_match.h"

namespace oralix {

namespace {

std::string_view fileNamePart(std::string_view path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool isCmd(std::string_view program) {
    const std::string_view name = fileNamePart(program);
    return sameName(name, "cmd") || sameName(name, "cmd.exe");
}

bool isCmdTextSwitch(std::string_view word) { return sameName(word, "/c") || sameName(word, "/k"); }

}  // namespace

std::string quotedArgument(std::string_view word) {
    if (!word.empty() && word.find_first_of(" \t\"") == std::string_view::npos) return std::string(word);
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote is escaped by one more.
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    // Before the closing quote they are doubled too, so that it stays a closing quote.
    out.append(backslashes * 2, '\\');
    out += '"';
    return out;
}

std::string windowsCommandLine(const std::vector<std::string>& argv) {
    if (argv.empty()) return {};
    std::string line;
    const std::string& program = argv[0];
    if (program.find_first_of(" \t") != std::string::npos || program.empty()) line = "\"" + program + "\"";
    else line = program;
    const bool cmd = isCmd(program);
    for (size_t i = 1; i < argv.size(); ++i) {
        line += ' ';
        if (cmd && i + 1 == argv.size() && isCmdTextSwitch(argv[i - 1])) {
            const std::string& text = argv[i];
            line += !text.empty() && text[0] == '"' ? "\"" + text + "\"" : text;
        } else {
            line += quotedArgument(argv[i]);
        }
    }
    return line;
}

}  // namespace oralix
