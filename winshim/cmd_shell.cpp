// The cmd program's command lines, built-in commands, programs and batch files.
#include "winshim/cmd_shell.h"

#include <memory>

#include "base/cp1252.h"
#include "base/text.h"
#include "platform/file_system.h"
#include "platform/path_case.h"
#include "platform/process_starter.h"

namespace oralix {

namespace {

// The interpreter's texts (Windows-1252).
constexpr std::string_view kPathNotFound = "O sistema n\xE3o pode encontrar o caminho especificado.";
constexpr std::string_view kFileNotFound = "O sistema n\xE3o pode encontrar o arquivo especificado.";
constexpr std::string_view kCodePage = "P\xE1gina de c\xF3" "digo ativa: ";
constexpr std::string_view kBadCodePage = "P\xE1gina de c\xF3" "digo inv\xE1lida";
constexpr std::string_view kEchoOn = "ECHO est\xE1 ativado.";
constexpr std::string_view kEchoOff = "ECHO est\xE1 desativado.";
// goto appends the missing label's name after this text.
constexpr std::string_view kNoLabel = "O sistema n\xE3o pode encontrar o r\xF3tulo do arquivo em lotes especificado - ";

// These characters end a built-in word, so "echo." and "cd\" are read as echo and cd, and REM is a
// comment only when one of them or the end follows it.
bool isWordDelimiter(char c) {
    return c == ' ' || c == '\t' || c == '.' || c == ':' || c == '(' || c == '/' || c == '\\' || c == ';' ||
           c == ',' || c == '=' || c == '+' || c == '[' || c == ']' || c == '"';
}

// "rem" and "::" lines are comments, redirections and all.
bool isComment(std::string_view line) {
    // Blanks and any number of @ are skipped first, so "@ @rem x" is a comment, while "remark" is
    // not, since 'a' is no delimiter.
    line = trimLeft(line);
    while (!line.empty() && line[0] == '@') line = trimLeft(line.substr(1));
    if (line.substr(0, 2) == "::") return true;
    return startsWithUpper(line, "REM") && (line.size() == 3 || isWordDelimiter(line[3]));
}

// The last dot counts only when it comes after the last slash: "dir.x\prog" has no extension, and
// "Prog.BAT" gives ".bat".
std::string lowerExtension(const std::string& name) {
    size_t dot = name.rfind('.');
    size_t slash = name.find_last_of("\\/");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = name.substr(dot);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return ext;
}

bool isBatchExtension(const std::string& ext) { return ext == ".bat" || ext == ".cmd"; }

}  // namespace

// One running batch file: its lines, the %0 %1 ... values, the index of the next line to run (goto
// moves it), and whether goto :eof, exit /b or a replacing batch has ended it.
struct CmdShell::Batch {
    std::vector<std::string> lines;
    std::vector<std::string> args;
    size_t next = 0;
    bool ended = false;
};

CmdShell::CmdShell(Files& files, DriveMap& drives, ShellHandles handles)
    : files_(files), drives_(drives), handles_(handles) {}

// Every message gets CR LF, and toErrors picks the error handle over the output.
void CmdShell::say(const ShellHandles& h, std::string_view cp1252Line, bool toErrors) {
    std::string bytes(cp1252Line);
    bytes += "\r\n";
    writeAll(toErrors ? h.err : h.out, bytes);
}

// ERRORLEVEL and CD are answered before the environment. An environment name is tried as written
// and then upper-cased, so %path% finds PATH. The batch arguments are offered only while a batch
// runs.
std::string CmdShell::expand(std::string_view line) const {
    auto lookup = [this](std::string_view name) -> std::optional<std::string> {
        if (equalsUpper(name, "ERRORLEVEL")) return decimal(errorLevel_);
        if (equalsUpper(name, "CD")) return utf8FromEither(drives_.workingDir());
        std::string n(name);
        if (auto v = environmentValue(n.c_str())) return v;
        return environmentValue(upperCase(n).c_str());
    };
    static const std::vector<std::string> kNoArgs;
    return expandCmdVariables(line, lookup, batch_ != nullptr, batch_ ? batch_->args : kNoArgs);
}

int CmdShell::runLine(std::string_view line) { return runParsedLine(utf8FromEither(line)); }

int CmdShell::runParsedLine(std::string_view line) {
    // Comment lines return before expansion and parsing, so their redirections never open files
    // and the errorlevel stays as it was.
    if (isComment(line)) return errorLevel_;
    std::vector<CmdStep> steps;
    if (!parseCmdLine(expand(line), steps)) {
        say(handles_, kCmdSyntaxError, true);
        return errorLevel_ = 1;
    }
    std::unique_ptr<ShellStream> pipeIn;
    for (size_t i = 0; i < steps.size(); ++i) {
        // exit, goto :eof or exit /b stop the rest of the line, so "exit & echo x" prints nothing.
        if (exitRequested_ || (batch_ && batch_->ended)) break;
        const CmdStep& step = steps[i];
        // && runs only after level 0 and || only after a nonzero one. The test reads the level the
        // last run step left, and skipped steps do not change it.
        bool skip = (step.join == CmdJoin::IfSuccess && errorLevel_ != 0) ||
                    (step.join == CmdJoin::IfFailure && errorLevel_ == 0);
        ShellHandles h = handles_;
        // The previous step's temporary file becomes this step's input; holding it here keeps it
        // open until this iteration ends.
        std::unique_ptr<ShellStream> input = std::move(pipeIn);
        if (input) h.in = input->handle();
        // A pipe: what this command writes is kept and given to the next one as its input.
        if (i + 1 < steps.size() && steps[i + 1].join == CmdJoin::Pipe) {
            std::string error;
            pipeIn = ShellStream::temporary(error);
            if (!pipeIn) {
                say(handles_, utf8ToCp1252(error), true);
                return errorLevel_ = 1;
            }
            h.out = pipeIn->handle();
        }
        if (!skip) errorLevel_ = runStep(step.command, h);
        // Rewinding lets the next step read the kept output from its start.
        if (pipeIn) pipeIn->rewind();
    }
    return errorLevel_;
}

int CmdShell::runStep(const CmdCommand& cmd, ShellHandles h) {
    // Streams opened here are held in opened until the command returns, so their handles stay
    // valid while it runs. Redirections apply left to right, so in "2>&1 >f" stream 2 takes the
    // old output, not f.
    std::vector<std::unique_ptr<ShellStream>> opened;
    for (const auto& r : cmd.redirects) {
        int* slot = r.stream == 0 ? &h.in : r.stream == 1 ? &h.out : r.stream == 2 ? &h.err : nullptr;
        if (!slot) continue;  // streams 3-9 do not exist here
        if (r.kind == CmdRedirect::Kind::Duplicate) {
            int from = r.duplicateOf == 0 ? h.in : r.duplicateOf == 1 ? h.out : r.duplicateOf == 2 ? h.err : -1;
            if (from >= 0) *slot = from;
            continue;
        }
        std::string target = r.target;
        // NUL and NUL: go to /dev/null. A name the drive map cannot place gives an empty host path
        // and fails like a file that cannot be opened.
        std::string host = (equalsUpper(target, "NUL") || equalsUpper(target, "NUL:")) ? "/dev/null"
                                                                                         : drives_.hostPath(target, DriveMap::Text::Host);
        std::string error;
        auto stream = host.empty() ? nullptr
                      : r.kind == CmdRedirect::Kind::Read
                          ? ShellStream::openInput(host, error)
                          : ShellStream::openOutput(host, r.kind == CmdRedirect::Kind::Append, error);
        if (!stream) {
            // A failed read names the file and a failed write the path; the command then does not
            // run, and the step's code is 1.
            say(h, r.kind == CmdRedirect::Kind::Read ? kFileNotFound : kPathNotFound, true);
            return 1;
        }
        *slot = stream->handle();
        opened.push_back(std::move(stream));
    }
    return runCommand(cmd.text, h);
}

int CmdShell::runCommand(std::string_view text, const ShellHandles& h) {
    // A built-in word is a run of ASCII letters followed by the end or a delimiter, so "echo.hi"
    // gives word "echo" and rest ".hi". Anything not handled as a built-in goes to runProgram.
    text = trimLeft(text);
    while (!text.empty() && text[0] == '@') text = trimLeft(text.substr(1));
    if (trim(text).empty()) return errorLevel_;
    size_t n = 0;
    while (n < text.size() && isAsciiLetter(text[n])) ++n;
    if (n > 0 && (n == text.size() || isWordDelimiter(text[n]))) {
        bool handled = false;
        int code = runBuiltin(text.substr(0, n), text.substr(n), h, handled);
        if (handled) return code;
    }
    return runProgram(splitCmdWords(text), h);
}

int CmdShell::runBuiltin(std::string_view word, std::string_view rest, const ShellHandles& h, bool& handled) {
    handled = true;
    std::string_view arg = trim(rest);
    if (equalsUpper(word, "ECHO")) {
        // A bare "echo" or "echo" with only blanks shows the state, and on/off need a blank before
        // them. Anything else prints rest minus its first character, so "echo." prints an empty
        // line and "echo  x" prints " x".
        if (rest.empty() || (isTrimmable(rest[0]) && arg.empty())) {
            say(h, echoOn_ ? kEchoOn : kEchoOff);
        } else if (isTrimmable(rest[0]) && (equalsUpper(arg, "ON") || equalsUpper(arg, "OFF"))) {
            echoOn_ = equalsUpper(arg, "ON");
        } else {
            say(h, utf8ToCp1252(rest.substr(1)));
        }
        return 0;
    }
    // REM reached through call leaves the errorlevel unchanged.
    if (equalsUpper(word, "REM")) return errorLevel_;
    if (equalsUpper(word, "CHCP")) {
        if (!arg.empty()) {
            auto page = toInteger(arg);
            // Only code page 1252 is accepted, and "chcp" alone just shows the current one.
            if (!page || *page != 1252) {
                say(h, kBadCodePage, true);
                return 1;
            }
            codePage_ = *page;
        }
        say(h, std::string(kCodePage) + decimal(codePage_));
        return 0;
    }
    if (equalsUpper(word, "EXIT")) {
        bool leaveBatchOnly = false;
        // /b leaves only the running batch; with no batch, it ends the interpreter like plain
        // exit. The code is the first word as an integer, the current errorlevel when no word is
        // given, or 0 when that word is no number.
        if (startsWithUpper(arg, "/B") && (arg.size() == 2 || isTrimmable(arg[2]))) {
            leaveBatchOnly = batch_ != nullptr;
            arg = trim(arg.substr(2));
        }
        auto code = arg.empty() ? std::optional<int32_t>(errorLevel_) : toInteger(splitCmdWords(arg).front());
        if (leaveBatchOnly) batch_->ended = true;
        else exitRequested_ = true;
        return code ? *code : 0;
    }
    if (equalsUpper(word, "CD") || equalsUpper(word, "CHDIR")) {
        // /d is accepted and ignored. The words are rejoined with single spaces, so "cd my   dir"
        // and "cd "my dir"" name the same folder.
        if (startsWithUpper(arg, "/D") && (arg.size() == 2 || isTrimmable(arg[2]))) arg = trim(arg.substr(2));
        if (arg.empty()) {
            say(h, utf8ToCp1252(utf8FromEither(drives_.workingDir())));
            return 0;
        }
        auto words = splitCmdWords(arg);
        std::string folder;
        for (size_t k = 0; k < words.size(); ++k) folder += (k ? " " : "") + words[k];
        // The drive map's working folder and the process's change together, so programs started
        // later run there.
        if (!drives_.changeDir(folder, DriveMap::Text::Host) || !changeProcessDirectory(drives_.workingHostDir())) {
            say(h, kPathNotFound, true);
            return 1;
        }
        return 0;
    }
    if (equalsUpper(word, "CALL")) {
        // calling_ is saved and restored so that it stays set only for this command; runProgram
        // reads it to tell "call x.bat" from a bare "x.bat".
        bool saved = calling_;
        calling_ = true;
        int code = runCommand(rest, h);
        calling_ = saved;
        return code;
    }
    // Outside a batch, goto is not handled here and goes on to runProgram. Labels match after
    // trimming and ignoring case; the first match wins, and the batch resumes on the line after
    // it. An unknown label ends the batch with code 1.
    if (equalsUpper(word, "GOTO") && batch_) {
        std::string label(arg);
        if (!label.empty() && label[0] == ':') label.erase(0, 1);
        if (equalsUpper(label, "EOF")) {
            batch_->ended = true;
            return errorLevel_;
        }
        for (size_t k = 0; k < batch_->lines.size(); ++k) {
            std::string_view l = trim(batch_->lines[k]);
            if (l.size() > 1 && l[0] == ':' && equalsUpper(trim(l.substr(1)), upperCase(label))) {
                batch_->next = k + 1;
                return errorLevel_;
            }
        }
        say(h, std::string(kNoLabel) + utf8ToCp1252(label), true);
        batch_->ended = true;
        return 1;
    }
    handled = false;
    return 0;
}

// A .bat or .cmd name is tried only as a batch file. A .exe or .com name is tried without its
// extension and then as given, as a program. Any other name is tried as a program, then with .bat,
// then with .cmd. Entries match ignoring case; a program must be executable, a batch file only a
// regular file.
std::string CmdShell::findProgram(const std::string& name, bool& isBatch) const {
    std::string ext = lowerExtension(name);
    auto tryFolder = [&](const std::string& folder, const std::string& base, bool executables) -> std::string {
        struct Candidate {
            std::string file;
            bool batch;
        };
        std::vector<Candidate> candidates;
        if (isBatchExtension(ext)) {
            candidates.push_back({base, true});
        } else if (ext == ".exe" || ext == ".com") {
            if (executables) candidates.push_back({base.substr(0, base.size() - 4), false});
            if (executables) candidates.push_back({base, false});
        } else {
            if (executables) candidates.push_back({base, false});
            candidates.push_back({base + ".bat", true});
            candidates.push_back({base + ".cmd", true});
        }
        for (const auto& c : candidates) {
            if (c.file.empty()) continue;
            std::string entry = entryIgnoringCase(folder, c.file);
            if (entry.empty()) continue;
            std::string path = (!folder.empty() && folder.back() == '/' ? folder : folder + "/") + entry;
            if (!(c.batch ? isRegularFile(path) : isExecutableFile(path))) continue;
            isBatch = c.batch;
            return path;
        }
        return {};
    };
    // A name with a slash or a drive letter is looked up only in its own host folder, so
    // "c:\x\run" tries run, run.bat and run.cmd there.
    if (name.find_first_of("\\/") != std::string::npos || (name.size() >= 2 && name[1] == ':')) {
        std::string host = drives_.hostPath(name, DriveMap::Text::Host);
        size_t slash = host.rfind('/');
        if (host.empty() || slash == std::string::npos) return {};
        return tryFolder(slash == 0 ? "/" : host.substr(0, slash), host.substr(slash + 1), true);
    }
    // The working directory offers batch files only; programs come from the PATH children get
    // (this program's folder first).
    if (std::string p = tryFolder(drives_.workingHostDir(), name, false); !p.empty()) return p;
    // The PATH folders are tried in order, and the first hit wins.
    for (const auto& folder : childPathFolders())
        if (std::string p = tryFolder(folder, name, true); !p.empty()) return p;
    return {};
}

int CmdShell::runProgram(const std::vector<std::string>& words, const ShellHandles& h) {
    // An empty first word, as from a line of just "", does nothing and keeps the errorlevel.
    if (words.empty() || words[0].empty()) return errorLevel_;
    bool isBatch = false;
    std::string path = findProgram(words[0], isBatch);
    if (path.empty()) {
        say(h,
            "'" + utf8ToCp1252(words[0]) +
                "' n\xE3o \xE9 reconhecido como um comando interno\r\nou externo, um programa oper\xE1vel ou um "
                "arquivo em lotes.",
            true);
        return kNotFoundCode;
    }
    if (isBatch) {
        // A batch file started from a batch file without "call" takes its place.
        bool replaces = batch_ != nullptr && !calling_;
        // The batch writes through handles_, so this command's redirected handles become its own
        // until it returns.
        ShellHandles saved = handles_;
        handles_ = h;
        int code = runBatch(path, words);
        handles_ = saved;
        // Ending the outer batch after the new one returns means control never comes back to the
        // outer batch's next line.
        if (replaces) batch_->ended = true;
        return code;
    }
    std::vector<std::string> argv = words;
    // argv[0] becomes the file name found, not the word typed.
    argv[0] = path.substr(path.rfind('/') + 1);
    std::string error;
    int code = runShellProgram(path, argv, h, error);
    // A negative code means the program could not be started; the reason goes to the error handle
    // and the code becomes 1.
    if (code < 0) {
        say(h, utf8ToCp1252(error), true);
        return 1;
    }
    return code;
}

int CmdShell::runBatch(const std::string& hostPath, const std::vector<std::string>& args) {
    std::string bytes, error;
    if (!files_.readFile(hostPath, bytes, error)) {
        say(handles_, kFileNotFound, true);
        return errorLevel_ = 1;
    }
    Batch b;
    b.args = args;
    // With no arguments, %0 is the host path.
    if (b.args.empty()) b.args.push_back(hostPath);
    std::string text = utf8FromEither(bytes);
    size_t start = 0;
    // Lines are split at LF and lose a trailing CR, so CR LF and LF files read alike. A last line
    // without LF is kept, and a final LF adds no empty line.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        b.lines.push_back(std::move(line));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // The outer batch and calling_ are put back on return, so a called batch's caller resumes at
    // its next line. Clearing calling_ keeps a batch started inside this one from being taken as
    // called.
    Batch* outer = batch_;
    bool wasCalling = calling_;
    calling_ = false;
    batch_ = &b;
    while (b.next < b.lines.size() && !b.ended && !exitRequested_) {
        std::string_view line = trimLeft(b.lines[b.next++]);
        // Blank lines and label lines are skipped.
        if (line.empty() || line[0] == ':') continue;
        // With echo on, each line not starting with @ is shown after a blank line and a prompt of
        // the working folder, expanded as it will run.
        if (echoOn_ && line[0] != '@') {
            writeAll(handles_.out, "\r\n" + utf8ToCp1252(utf8FromEither(drives_.workingDir())) + ">" + utf8ToCp1252(expand(line)) + "\r\n");
        }
        runParsedLine(line);
    }
    batch_ = outer;
    calling_ = wasCalling;
    return errorLevel_;
}

}  // namespace oralix
