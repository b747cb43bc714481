// Starting a child with posix_spawn.
#include "platform/process_starter.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/program_folder.h"
#include "platform/unique_fd.h"

// The process's own environment, copied entry by entry when a request gives none.
extern char** environ;

namespace oralix {

namespace {

// The spawn attributes and file actions, destroyed however the start ends.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attr);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// The final null pointer ends the list as posix_spawn needs; the pointers stay valid only while
// `texts` lives unchanged.
std::vector<char*> pointers(const std::vector<std::string>& texts) {
    std::vector<char*> out;
    out.reserve(texts.size() + 1);
    for (const auto& t : texts) out.push_back(const_cast<char*>(t.c_str()));
    out.push_back(nullptr);
    return out;
}

// {"/a", "/b"} gives "/a:/b"; an empty list gives an empty text.
std::string joinPath(const std::vector<std::string>& folders) {
    std::string path;
    for (const auto& f : folders) {
        if (!path.empty()) path += ':';
        path += f;
    }
    return path;
}

}  // namespace

std::vector<std::string> childPathFolders() {
    std::vector<std::string> folders;
    std::string own = programFolder();
    if (!own.empty()) folders.push_back(own);
    const char* path = std::getenv("PATH");
    std::string_view rest = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    for (;;) {
        size_t colon = rest.find(':');
        std::string_view item = rest.substr(0, colon);
        // Our own folder is already first (a child of ours starting its own children).
        if (!item.empty() && !(item == own && folders.size() == 1)) folders.emplace_back(item);
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return folders;
}

std::vector<std::string> childEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e)
        if (std::string_view(*e).substr(0, 5) != "PATH=") env.emplace_back(*e);
    env.push_back("PATH=" + joinPath(childPathFolders()));
    return env;
}

StartedProcess startProcess(const ProcessRequest& request) {
    StartedProcess result;
    if (request.program.empty()) {
        result.error = "no program";
        return result;
    }
    SpawnSetup setup;
    // The streams given as descriptors are copied above the standard numbers first (closed on
    // exec), so that swapped or shared streams come out right whatever their numbers.
    UniqueFd copies[3];
    const ChildStream* streams[3] = {&request.in, &request.out, &request.err};
    for (int target = 0; target < 3; ++target) {
        const ChildStream& s = *streams[target];
        // An Inherit stream adds no action, so the child keeps our descriptor of that number;
        // /dev/null is opened read-only for input and write-only for the other two.
        if (s.kind == ChildStream::Kind::Null) {
            posix_spawn_file_actions_addopen(&setup.actions, target, "/dev/null", target == 0 ? O_RDONLY : O_WRONLY, 0);
        } else if (s.kind == ChildStream::Kind::Descriptor) {
            // With input given as descriptor 1 and output as 0, dup2(1, 0) done first would
            // overwrite 0 before it reached 1, leaving both streams on one pipe; copies numbered 3
            // and up avoid this.
            copies[target].reset(::fcntl(s.fd, F_DUPFD_CLOEXEC, 3));
            if (!copies[target].valid()) {
                result.error = std::strerror(errno);
                return result;
            }
            posix_spawn_file_actions_adddup2(&setup.actions, copies[target].get(), target);
        }
    }
    if (!request.workingDir.empty()) posix_spawn_file_actions_addchdir_np(&setup.actions, request.workingDir.c_str());
    // File actions run in order, so the copies are already on 0-2 when every descriptor from 3 up
    // is closed in the child.
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
    // Default signal handling and an empty mask: nothing of our own set-up passes on.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&setup.attr, &all);
    posix_spawnattr_setsigmask(&setup.attr, &none);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (request.ownSession) flags |= POSIX_SPAWN_SETSID;
    posix_spawnattr_setflags(&setup.attr, flags);

    // An empty argv runs the program with its path as its only word.
    std::vector<std::string> argv = request.argv.empty() ? std::vector<std::string>{request.program} : request.argv;
    std::vector<std::string> env = request.environment ? *request.environment : childEnvironment();
    // The pointers refer into the local argv and env, which live until posix_spawn has returned.
    std::vector<char*> args = pointers(argv), envp = pointers(env);
    pid_t pid = -1;
    // A program that cannot be run is reported here, its short-lived child already reaped.
    int rc = posix_spawn(&pid, request.program.c_str(), &setup.actions, &setup.attr, args.data(), envp.data());
    if (rc != 0) {
        // posix_spawn returns its error number rather than setting errno, so that number is the
        // one described.
        result.error = request.program + ": " + std::strerror(rc);
        return result;
    }
    result.pid = pid;
    return result;
}

int waitForExit(int pid) {
    // Zero and negative ids are refused, since waitpid would then wait for a whole process group
    // or any child.
    if (pid <= 0) return -1;
    int status = 0;
    // Retried when a signal interrupts the wait.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child killed by signal 9 gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace oralix
