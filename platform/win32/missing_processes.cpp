// Other programs on Windows until CreateProcess with pipes and the Toolhelp snapshot come: none
// starts (standard error says once why), none is found running, and the shell and filter
// helpers fail with the reason.
#include "platform/process.h"
#include "platform/process_starter.h"
#include "platform/program_output.h"
#include "platform/shell_process.h"
#include "platform/win32/missing_facility.h"
#include "base/cp1252.h"

namespace oralix {

namespace {
constexpr std::string_view kPrograms = "a execu\xE7\xE3o de outros programas";
// Said once on standard error too: the callers' own failures do not tell why.
std::string notYetUtf8() {
    sayNotYetOnWindowsOnce(kPrograms);
    return cp1252ToUtf8(notYetOnWindows(kPrograms));
}
}  // namespace

bool processRunning(std::string_view) { return false; }

ProcessLauncher::ProcessLauncher() = default;
ProcessLauncher::~ProcessLauncher() = default;
std::string ProcessLauncher::findOnPath(std::string_view) const { return {}; }
int ProcessLauncher::start(const std::vector<std::string>&, const std::string&, ChildStreams) {
    sayNotYetOnWindowsOnce(kPrograms);
    return -1;
}
bool ProcessLauncher::hasEnded(int) { return true; }
void ProcessLauncher::reapEnded() {}
bool ProcessLauncher::startChild(const std::vector<std::string>&, const std::string&) {
    sayNotYetOnWindowsOnce(kPrograms);
    return false;
}
std::string ProcessLauncher::readChildOutput() { return {}; }
void ProcessLauncher::sendChildLine(std::string_view) {}

StartedProcess startProcess(const ProcessRequest&) { return {-1, notYetUtf8()}; }
int waitForExit(int) { return -1; }
std::vector<std::string> childPathFolders() { return {}; }
std::vector<std::string> childEnvironment() { return {}; }

int runProgramOnText(const std::vector<std::string>&, std::string_view, std::string&, std::string& error) {
    error = notYetUtf8();
    return -1;
}

std::unique_ptr<ShellStream> ShellStream::openOutput(const std::string&, bool, std::string& error) {
    error = notYetUtf8();
    return nullptr;
}
std::unique_ptr<ShellStream> ShellStream::openInput(const std::string&, std::string& error) {
    error = notYetUtf8();
    return nullptr;
}
std::unique_ptr<ShellStream> ShellStream::temporary(std::string& error) {
    error = notYetUtf8();
    return nullptr;
}
bool ShellStream::rewind() { return false; }
int runShellProgram(const std::string&, const std::vector<std::string>&, const ShellHandles&, std::string& error) {
    error = notYetUtf8();
    return -1;
}
bool changeProcessDirectory(const std::string&) { return false; }

}  // namespace oralix
