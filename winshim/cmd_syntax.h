// How the `cmd` program reads a command line: variable expansion, the joining operators (&, &&,
// ||, |), redirections (>, >>, <, 2>, 2>&1) and the words of a command, by the rules of the
// Windows command interpreter (double quotes group, ^ escapes, backslashes are literal).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace oralix {

struct CmdRedirect {
    enum class Kind { Read, Write, Append, Duplicate };
    int stream = 1;       // 0 input, 1 output, 2 errors (any digit is accepted)
    Kind kind = Kind::Write;
    std::string target;   // Read, Write, Append: the file name, quotes removed
    int duplicateOf = 1;  // Duplicate: the stream it becomes a copy of ("2>&1": 1)
};

struct CmdCommand {
    std::string text;  // the command with its redirections taken out, quotes kept, leading blanks trimmed
    std::vector<CmdRedirect> redirects;
};

enum class CmdJoin { First, Always, IfSuccess, IfFailure, Pipe };

struct CmdStep {
    CmdJoin join = CmdJoin::First;  // how this command joins the one before it
    CmdCommand command;
};

// The message of a line the interpreter cannot take apart (Windows-1252).
inline constexpr std::string_view kCmdSyntaxError = "A sintaxe do comando est\xE1 incorreta.";

// Splits a line into its commands. False when an operator lacks a command or a redirection
// lacks its file.
bool parseCmdLine(std::string_view line, std::vector<CmdStep>& steps);

// The words of a command: blanks separate them, double quotes group blanks into a word and are
// removed, backslashes are literal.
std::vector<std::string> splitCmdWords(std::string_view text);

// Replaces %NAME% by the value `lookup` gives. On a command line an unknown name is left as
// written; in a batch file it becomes empty, "%%" is "%", and %0..%9 and %* are the batch
// file's arguments (`batchArgs` holds %0 first).
using CmdVariableLookup = std::function<std::optional<std::string>(std::string_view name)>;
std::string expandCmdVariables(std::string_view line, const CmdVariableLookup& lookup, bool inBatch,
                               const std::vector<std::string>& batchArgs);

// cmd's own arguments (joined by blanks when there are several) taken apart: the text after /c
// (or /k), with outer quotes removed as cmd removes them: a line that begins with a quote loses
// its first and last quotes, unless (without /s) it holds just those two quotes around a name
// with blanks that `isProgram` accepts. Nothing when no /c or /k was given.
std::optional<std::string> parseCmdInvocation(const std::vector<std::string>& args,
                                              const std::function<bool(std::string_view)>& isProgram);

}  // namespace oralix
