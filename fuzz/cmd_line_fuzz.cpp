// `cmd` lines taken apart without running anything: variable expansion (on a command line and in
// a batch file), the joining operators and redirections, the words of each command, and cmd's
// own arguments.
#include <vector>

#include "fuzz/fuzz_check.h"
#include "winshim/cmd_syntax.h"

using namespace oralix;

namespace {

std::optional<std::string> lookup(std::string_view name) {
    if (name == "PATH") return std::string("C:\\Windows;C:\\bin");
    if (name == "A") return std::string("%A%");  // a value that looks like a name is not expanded again
    if (name == "E") return std::string();
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input = fuzz::asText(data, size);
    const std::vector<std::string> batchArgs{"x.bat", "um", "dois tr\xEAs", ""};
    for (bool inBatch : {false, true}) {
        std::string line = expandCmdVariables(input, lookup, inBatch, batchArgs);
        std::vector<CmdStep> steps;
        if (!parseCmdLine(line, steps)) continue;
        for (const auto& step : steps) {
            for (const auto& r : step.command.redirects)
                fuzz::check(r.kind == CmdRedirect::Kind::Duplicate || !r.target.empty(), "a redirection has a file");
            splitCmdWords(step.command.text);
        }
    }
    // The input as cmd's arguments, one per line.
    std::vector<std::string> args;
    size_t start = 0;
    while (start <= input.size()) {
        size_t end = input.find('\n', start);
        args.emplace_back(input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    parseCmdInvocation(args, [](std::string_view name) { return name.find(' ') != std::string_view::npos; });
    return 0;
}
