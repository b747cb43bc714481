// Taking cmd command lines apart.
#include "winshim/cmd_syntax.h"

#include "base/text.h"

namespace oralix {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
// An unquoted redirection target ends at a blank or at another operator.
bool endsFileName(char c) { return isBlank(c) || c == '&' || c == '|' || c == '<' || c == '>'; }

// A redirection starting at line[i] ('<' or '>'); `text` is the command so far, whose last
// character may be the stream digit. i ends after the redirection.
bool readRedirect(std::string_view line, size_t& i, std::string& text, CmdCommand& cmd) {
    CmdRedirect r;
    char op = line[i++];
    r.stream = op == '<' ? 0 : 1;
    r.kind = op == '<' ? CmdRedirect::Kind::Read : CmdRedirect::Kind::Write;
    // A digit is the stream number only when it stands alone: "2>e" and "x 2>e" redirect stream 2,
    // while in "x2>f" the 2 stays in the text and stream 1 is redirected.
    if (!text.empty() && isDigit(text.back()) && (text.size() == 1 || isBlank(text[text.size() - 2]))) {
        r.stream = text.back() - '0';
        text.pop_back();
    }
    if (op == '>' && i < line.size() && line[i] == '>') {
        r.kind = CmdRedirect::Kind::Append;
        ++i;
    }
    // &N after the operator copies stream N, so "2>&1" gives stream 2 the handle of stream 1, and
    // no target is read.
    if (i + 1 < line.size() && line[i] == '&' && isDigit(line[i + 1])) {
        r.kind = CmdRedirect::Kind::Duplicate;
        r.duplicateOf = line[i + 1] - '0';
        i += 2;
        cmd.redirects.push_back(r);
        return true;
    }
    while (i < line.size() && isBlank(line[i])) ++i;
    bool quoted = false;
    // Quotes are dropped from the target, and outside quotes ^ takes the next character as it is,
    // so "a b".txt names a b.txt.
    while (i < line.size() && (quoted || !endsFileName(line[i]))) {
        char c = line[i++];
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (c == '^' && !quoted && i < line.size()) c = line[i++];
        r.target += c;
    }
    // A redirection with no target is a syntax error.
    if (r.target.empty()) return false;
    cmd.redirects.push_back(r);
    return true;
}

// Closes the command being built into a step with the join that came before it, then starts a
// fresh one. A step with neither text nor redirections is refused, so "& x" and "a && && b" fail.
bool finish(std::string& text, CmdCommand& cmd, CmdJoin join, std::vector<CmdStep>& steps) {
    cmd.text = std::string(trimLeft(text));
    if (trim(cmd.text).empty() && cmd.redirects.empty()) return false;
    steps.push_back(CmdStep{join, std::move(cmd)});
    text.clear();
    cmd = CmdCommand{};
    return true;
}

}  // namespace

// Outside quotes, ^ escapes the next character, < and > start redirections, and & && | || end a
// step. Quoted text stays in the command text with its quotes, and CR and LF are dropped
// everywhere.
bool parseCmdLine(std::string_view line, std::vector<CmdStep>& steps) {
    steps.clear();
    CmdCommand cmd;
    std::string text;
    CmdJoin join = CmdJoin::First;
    bool quoted = false;
    for (size_t i = 0; i < line.size();) {
        char c = line[i];
        if (c == '"') {
            quoted = !quoted;
            text += c;
            ++i;
        } else if (quoted) {
            text += c;
            ++i;
        } else if (c == '^') {
            // A ^ at the very end adds nothing.
            if (i + 1 < line.size()) text += line[i + 1];
            i += 2;
        } else if (c == '<' || c == '>') {
            if (!readRedirect(line, i, text, cmd)) return false;
        } else if (c == '&' || c == '|') {
            bool doubled = i + 1 < line.size() && line[i + 1] == c;
            if (!finish(text, cmd, join, steps)) return false;
            // The join read here belongs to the next step: in "a | b", a is First and b is Pipe.
            join = c == '&' ? (doubled ? CmdJoin::IfSuccess : CmdJoin::Always) : (doubled ? CmdJoin::IfFailure : CmdJoin::Pipe);
            i += doubled ? 2 : 1;
        } else if (c == '\r' || c == '\n') {
            ++i;
        } else {
            text += c;
            ++i;
        }
    }
    // So "a &" parses to one step, while "a &&" and "a |" fail.
    if (trim(text).empty() && cmd.redirects.empty()) {
        // A line may end with a single "&"; nothing else may be left without a command.
        return join == CmdJoin::First || join == CmdJoin::Always;
    }
    return finish(text, cmd, join, steps);
}

// Splits at unquoted blanks and drops the quotes, so "a b" c gives the two words a b and c; an
// empty pair "" still gives one empty word.
std::vector<std::string> splitCmdWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (isBlank(c) && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

// Inside a batch, %% gives %, %0 to %9 give the arguments (nothing past the last), and %* joins %1
// onward with spaces. Any other %NAME% is looked up; an unknown name vanishes in a batch but stays
// on a command line.
std::string expandCmdVariables(std::string_view line, const CmdVariableLookup& lookup, bool inBatch,
                               const std::vector<std::string>& batchArgs) {
    std::string out;
    for (size_t i = 0; i < line.size();) {
        char c = line[i];
        if (c != '%') {
            out += line[i++];
            continue;
        }
        if (inBatch && i + 1 < line.size()) {
            char n = line[i + 1];
            if (n == '%') {
                out += '%';
                i += 2;
                continue;
            }
            if (isDigit(n)) {
                size_t k = static_cast<size_t>(n - '0');
                if (k < batchArgs.size()) out += batchArgs[k];
                i += 2;
                continue;
            }
            if (n == '*') {
                for (size_t k = 1; k < batchArgs.size(); ++k) out += (k > 1 ? " " : "") + batchArgs[k];
                i += 2;
                continue;
            }
        }
        // A % without a closing one ends the scan: the rest is kept on a command line and dropped
        // in a batch.
        size_t close = line.find('%', i + 1);
        if (close == std::string_view::npos) {
            if (!inBatch) out += line.substr(i);  // a lone % stays on a command line
            break;
        }
        std::string_view name = line.substr(i + 1, close - i - 1);
        auto value = name.empty() ? std::nullopt : lookup(name);
        if (value) {
            out += *value;
            i = close + 1;
        } else if (inBatch) {
            i = close + 1;
        } else {
            // Unknown on a command line: the text stays, and the closing % may open the next name.
            out += line.substr(i, close - i);
            // With A unknown and B known, "%A%B%" gives "%A" followed by B's value.
            i = close;
        }
    }
    return out;
}

// Joins the arguments with spaces and skips switches up to /C or /K, whose remainder is the line;
// any word before them, or no such switch, gives nothing, and main then reads standard input. A
// line starting with a quote keeps its quotes only with exactly two quotes, no /S, no special
// character and a blank between them, and an existing program named there. Otherwise the first and
// last quotes go, so "a.bat" x becomes a.bat x.
std::optional<std::string> parseCmdInvocation(const std::vector<std::string>& args,
                                              const std::function<bool(std::string_view)>& isProgram) {
    std::string raw;
    for (size_t k = 0; k < args.size(); ++k) raw += (k ? " " : "") + args[k];
    std::string_view rest = raw;
    bool plainStrip = false;
    for (;;) {
        rest = trimLeft(rest);
        if (rest.size() < 2 || rest[0] != '/') return std::nullopt;
        char sw = asciiUpperChar(rest[1]);
        size_t end = 0;
        while (end < rest.size() && !isBlank(rest[end])) ++end;
        if (sw == 'C' || sw == 'K') {
            rest = trimLeft(rest.substr(2));
            break;
        }
        if (sw == 'S') plainStrip = true;
        rest = rest.substr(end);
    }
    std::string line(rest);
    if (line.empty() || line[0] != '"') return line;
    size_t last = line.rfind('"');
    size_t quotes = 0;
    for (char c : line) quotes += c == '"';
    if (!plainStrip && quotes == 2) {
        std::string_view inner = std::string_view(line).substr(1, last - 1);
        bool special = inner.find_first_of("&<>()@^|") != std::string_view::npos;
        bool blanks = inner.find_first_of(" \t") != std::string_view::npos;
        if (!special && blanks && isProgram(inner)) return line;
    }
    if (last == 0) return line.substr(1);
    return line.substr(1, last - 1) + line.substr(last + 1);
}

}  // namespace oralix
