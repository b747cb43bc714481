// Command-line parsing.
#include "app/options.h"

#include <string_view>

namespace oralix {

std::optional<Options> parseOptions(int argc, char** argv, bool takesScript, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&](std::optional<std::string>& into) {
            if (i + 1 >= argc) {
                error = std::string(a) + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        if (a == "--window") o.frontEnd = Options::FrontEnd::Window;
        else if (a == "--terminal") o.frontEnd = Options::FrontEnd::Terminal;
        else if (a == "--headless") o.frontEnd = Options::FrontEnd::Headless;
        else if (a == "--keys") {
            if (!value(o.keys)) return std::nullopt;
        } else if (a == "--keys-file") {
            if (!value(o.keysFile)) return std::nullopt;
        } else if (a == "--audio") {
            if (!value(o.audio)) return std::nullopt;
        } else if (a == "--speech-log") {
            if (!value(o.speechLog)) return std::nullopt;
        } else if (a == "--screen-dump") {
            if (!value(o.screenDump)) return std::nullopt;
        } else if (a == "--") {
            for (++i; i < argc; ++i) o.positional.emplace_back(argv[i]);
        } else if (a.size() > 1 && a[0] == '-' && o.positional.empty()) {
            error = "unknown option " + std::string(a);
            return std::nullopt;
        } else {
            o.positional.emplace_back(a);
            if (takesScript) {
                for (++i; i < argc; ++i) o.positional.emplace_back(argv[i]);
            }
        }
    }
    if (o.keys && o.keysFile) {
        error = "--keys and --keys-file cannot be used together";
        return std::nullopt;
    }
    if (takesScript && o.positional.empty()) {
        error = "no script file given";
        return std::nullopt;
    }
    if (!takesScript && !o.positional.empty()) {
        error = "unexpected argument " + o.positional.front();
        return std::nullopt;
    }
    return o;
}

std::string usage(const std::string& program, bool takesScript) {
    std::string u = "usage: " + program + " [--headless] [--keys TEXT | --keys-file FILE] [--audio FILE.wav|none]\n"
                    "       [--speech-log FILE]";
    if (takesScript) u += " FILE [ARGS...]";
    return u + "\n";
}

}  // namespace oralix
