// Starting programs and the desktop opener with posix_spawn.
#include "platform/shell_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace oralix {

std::vector<std::string> splitParameters(const std::string& parameters) {
    std::vector<std::string> out;
    std::string word;
    bool quoted = false, any = false;
    for (char c : parameters) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (any) out.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any) out.push_back(word);
    return out;
}

ShellOpener::~ShellOpener() { reap(); }

void ShellOpener::reap() {
    std::vector<int> running;
    for (int pid : children_)
        if (waitpid(pid, nullptr, WNOHANG) == 0) running.push_back(pid);
    children_ = std::move(running);
}

namespace {

bool isProgramFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// A bare program name found on PATH.
bool onPath(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) return false;
    const char* path = getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t colon = dirs.find(':', start);
        std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!dir.empty() && isProgramFile(dir + "/" + name)) return true;
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return false;
}

}  // namespace

bool ShellOpener::open(const std::string& target, const std::vector<std::string>& arguments, const std::string& folder) {
    reap();
    if (target.empty()) return false;
    bool program = isProgramFile(target) || onPath(target);
    std::vector<std::string> args;
    if (program) {
        args.push_back(target);
        args.insert(args.end(), arguments.begin(), arguments.end());
    } else {
        args = {"xdg-open", target};
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The child starts in the folder and keeps its chatter off the console's streams.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = program && target.find('/') != std::string::npos ? posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ)
                        : posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    children_.push_back(pid);
    return true;
}

}  // namespace oralix
