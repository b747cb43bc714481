// The words of a command line and program names without ".exe": the same on every system.
#include <string>
#include <string_view>
#include <vector>

#include "base/name_match.h"
#include "platform/process.h"

namespace oralix {

// Splits on runs of spaces and tabs. A double quote switches quoting on or off, and inside quotes
// a doubled quote gives one literal quote. For example, a "b ""c""" "" gives three words: a, b
// "c", and an empty word, since a quoted pair with nothing between still pushes its word.
std::vector<std::string> splitCommandLine(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        std::string word;
        bool quoted = false;
        for (; i < line.size(); ++i) {
            char c = line[i];
            if (c == '"') {
                if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                    word += '"';
                    ++i;
                } else {
                    quoted = !quoted;
                }
            } else if (!quoted && (c == ' ' || c == '\t')) {
                break;
            } else {
                word += c;
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

// Drops everything up to the last '/', then drops a final ".exe" when sameName matches it. Only a
// name longer than four characters loses the suffix, so ".exe" alone is kept. For example,
// /usr/bin/Tool.exe gives Tool.
std::string_view withoutExeSuffix(std::string_view name) {
    if (size_t slash = name.find_last_of('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    if (name.size() > 4 && sameName(name.substr(name.size() - 4), ".exe")) name.remove_suffix(4);
    return name;
}

}  // namespace oralix
