// The command line shared by both executables: front end, key script, audio, speech log and
// screen dump options, then (for roteirix) the script file and its arguments.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace oralix {

struct Options {
    enum class FrontEnd { Default, Window, Terminal, Headless };
    FrontEnd frontEnd = FrontEnd::Default;
    std::optional<std::string> keys;      // --keys TEXT
    std::optional<std::string> keysFile;  // --keys-file FILE
    std::optional<std::string> audio;     // --audio FILE.wav | none
    std::optional<std::string> speechLog;
    std::optional<std::string> screenDump;
    std::vector<std::string> positional;  // FILE and ARGS for roteirix
    bool help = false;                    // --help: the usage text, nothing run
};

// Parses argv[1..]. With `takesScript`, the first non-option argument is the script file and
// everything after it belongs to the script. On error returns nothing and sets `error`.
std::optional<Options> parseOptions(int argc, char** argv, bool takesScript, std::string& error);

// The usage text for `program` (UTF-8): every option and the exit statuses.
std::string usage(const std::string& program, bool takesScript);

}  // namespace oralix
