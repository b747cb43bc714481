// What "open" starts for a program name.
#include "platform/shell_open.h"

#include "base/name_match.h"
#include "platform/file_system.h"
#include "platform/path_case.h"

namespace oralix {

namespace {

// Lower-cases ASCII letters only.
char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool endsWithIgnoringCase(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && sameName(s.substr(s.size() - suffix.size()), suffix);
}

// "http://…", "mailto:…", "www.…": handed to the desktop as they are.
bool isLink(std::string_view name) {
    size_t colon = name.find(':');
    if (colon != std::string_view::npos && colon > 1) {
        bool scheme = true;
        for (size_t i = 0; i < colon; ++i) {
            char c = asciiLower(name[i]);
            if (!((c >= 'a' && c <= 'z') || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '.' || c == '-'))))
                scheme = false;
        }
        if (scheme && (name.substr(colon, 3) == "://" || sameName(name.substr(0, colon), "mailto"))) return true;
    }
    return name.size() > 4 && sameName(name.substr(0, 4), "www.");
}

bool hasFolderOrDrive(std::string_view name) {
    // True for a slash or backslash anywhere in the name, or a ':' as its second character, as in
    // "C:x".
    return name.find_first_of("\\/") != std::string_view::npos || (name.size() >= 2 && name[1] == ':');
}

std::string_view fileNamePart(std::string_view path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Only the last path component is compared, so "/usr/bin/cmd" counts as cmd too.
bool isCmd(std::string_view hostPath) {
    std::string_view name = fileNamePart(hostPath);
    return sameName(name, "cmd") || sameName(name, "cmd.exe");
}

std::vector<std::string> withParameters(std::string hostProgram, std::string_view params) {
    std::vector<std::string> argv{std::move(hostProgram)};
    // For cmd, the text after /c or /k stays one word; every other program's parameters go through
    // splitCommandLine.
    std::vector<std::string> rest = isCmd(argv[0]) ? cmdArguments(params) : splitCommandLine(params);
    argv.insert(argv.end(), rest.begin(), rest.end());
    return argv;
}

OpenTarget programTarget(std::vector<std::string> argv) { return {std::move(argv), {}}; }

// Documents, folders and links are the desktop's to open; a process start takes none.
OpenTarget documentTarget(std::string target, OpenKind kind) {
    // For OpenKind::Program the target is empty, which is why openCommand never returns a document
    // for that kind.
    if (kind != OpenKind::Open) return {};
    return {{}, std::move(target)};
}

}  // namespace

// Blanks are skipped first. A word not starting with '/' ends the switches, and the rest is split
// by splitCommandLine. Each switch runs up to the next blank. At "/c" or "/k", the remaining text,
// with its leading blanks removed, becomes one word, or an empty word when nothing follows.
// Example: "/q /c dir a b" gives "/q", "/c", "dir a b".
std::vector<std::string> cmdArguments(std::string_view params) {
    std::vector<std::string> words;
    for (;;) {
        size_t start = params.find_first_not_of(" \t");
        if (start == std::string_view::npos) return words;
        params.remove_prefix(start);
        if (params[0] != '/') break;
        size_t end = params.find_first_of(" \t");
        std::string_view sw = params.substr(0, end);
        words.emplace_back(sw);
        params.remove_prefix(sw.size());
        if (sameName(sw, "/c") || sameName(sw, "/k")) {
            size_t text = params.find_first_not_of(" \t");
            words.emplace_back(text == std::string_view::npos ? std::string_view() : params.substr(text));
            return words;
        }
    }
    std::vector<std::string> rest = splitCommandLine(params);
    words.insert(words.end(), rest.begin(), rest.end());
    return words;
}

OpenTarget openCommand(std::string_view program, std::string_view params, const DriveMap& drives, const ProcessLauncher& launcher,
                       OpenKind kind) {
    if (program.empty()) return {};
    // The name in the host's text, used for the PATH lookup, for the desktop and in the batch
    // command text.
    std::string hostName = DriveMap::hostText(program);
    // Links are recognised before any file lookup, so a link never goes through the drive map.
    if (isLink(program)) return documentTarget(hostName, kind);

    // A bare name is first looked for in the working directory, as the drive map takes it.
    std::string host = findPathIgnoringCase(drives.hostPath(program));
    // PATH is searched only when no file was found and the name has no folder or drive. A name
    // with a folder that does not exist gives an empty target.
    if (host.empty() && !hasFolderOrDrive(program)) {
        std::string onPath = launcher.findOnPath(hostName);
        if (!onPath.empty()) return programTarget(withParameters(onPath, params));
    }
    if (host.empty()) return {};

    // The checks run in this order: folder, batch file by extension, executable, and anything else
    // is a document.
    if (isDirectory(host)) return documentTarget(host, kind);
    if (endsWithIgnoringCase(host, ".bat") || endsWithIgnoringCase(host, ".cmd")) {
        // Batch files are cmd's to run: it gets the name as the script wrote it (quoted when it
        // holds blanks) and the parameters, as one text.
        std::string cmd = launcher.findOnPath("cmd");
        if (cmd.empty()) return {};
        // Quoting depends on a blank in the name as the script wrote it. Example: "my tool.bat"
        // with parameters "x" gives cmd, "/c", "\"my tool.bat\" x".
        std::string text = program.find(' ') != std::string_view::npos ? "\"" + hostName + "\"" : hostName;
        if (!params.empty()) text += " " + std::string(params);
        return programTarget({cmd, "/c", text});
    }
    if (isExecutableFile(host)) return programTarget(withParameters(host, params));
    return documentTarget(host, kind);
}

int startOpenTarget(ProcessLauncher& launcher, const OpenTarget& target, const std::string& workingDir, ChildStreams streams) {
    // A program wins over a document. An empty target returns -1 without calling the launcher.
    if (!target.argv.empty()) return launcher.start(target.argv, workingDir, streams);
    if (!target.document.empty()) return launcher.openDocument(target.document, workingDir, streams);
    return -1;
}

}  // namespace oralix
