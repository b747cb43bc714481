// The `cmd` program's interpreter: runs command lines and batch files with the built-in
// commands scripts use (chcp, echo, exit, rem, cd, call, goto) and runs other commands as
// programs, with the redirections and joining operators of the Windows command interpreter.
// Its own texts are Windows-1252 with CR LF line ends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "winshim/cmd_syntax.h"
#include "platform/drive_map.h"
#include "platform/files.h"
#include "platform/shell_process.h"

namespace oralix {

class CmdShell {
public:
    // Exit code of a command that names no program or batch file.
    static constexpr int kNotFoundCode = 9009;

    CmdShell(Files& files, DriveMap& drives, ShellHandles handles = {});

    // Runs one command line (UTF-8 or Windows-1252), as `cmd /c` does; the exit code.
    int runLine(std::string_view line);
    // Runs a batch file (a host path); `args` are %0, %1, ...
    int runBatch(const std::string& hostPath, const std::vector<std::string>& args);
    // True once `exit` (without /b) has asked the interpreter to end.
    bool exitRequested() const { return exitRequested_; }
    int errorLevel() const { return errorLevel_; }

private:
    struct Batch;

    int runParsedLine(std::string_view line);
    int runStep(const CmdCommand& cmd, ShellHandles handles);
    int runCommand(std::string_view text, const ShellHandles& handles);
    int runBuiltin(std::string_view word, std::string_view rest, const ShellHandles& handles, bool& handled);
    int runProgram(const std::vector<std::string>& words, const ShellHandles& handles);
    // The host path of a program or batch file named by a command; empty when none.
    std::string findProgram(const std::string& name, bool& isBatch) const;
    std::string expand(std::string_view line) const;
    void say(const ShellHandles& h, std::string_view cp1252Line, bool toErrors = false);

    Files& files_;
    DriveMap& drives_;
    ShellHandles handles_;
    int codePage_ = 1252;
    int errorLevel_ = 0;
    bool echoOn_ = true;
    bool exitRequested_ = false;
    bool calling_ = false;    // the command runs through "call"
    Batch* batch_ = nullptr;  // the batch file running now, if any
};

}  // namespace oralix
