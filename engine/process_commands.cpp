// EXECUTA, EXISTEPROG, CMD, ENVIACMD and ESPERA: other programs, the child with
// redirected streams and waits.
#include "engine/process_commands.h"

#include "base/cp1252.h"
#include "base/text.h"
#include "engine/operands.h"
#include "engine/system.h"
#include "engine/window_commands.h"
#include "platform/shell_open.h"

namespace oralix {

namespace {

constexpr size_t kMaxParameters = 999;
constexpr size_t kMaxTitle = 249;

// Waits the milliseconds in pieces the pause routine takes, so long waits are not cut short.
void pause(System& sys, int64_t ms) {
    constexpr int64_t kLongestPause = 65535;
    while (ms > 0) {
        int64_t piece = ms < kLongestPause ? ms : kLongestPause;
        sys.console.delayMs(piece);
        ms -= piece;
    }
}

// Form 0: in view, and waited for until it ends (a document opened in a program the desktop
// gives no process of is not waited for). On a terminal the program has the terminal meanwhile;
// then the console comes back and settles.
bool launchAndWait(System& sys, const OpenTarget& target) {
    bool handed = sys.console.releaseTerminal();
    int pid = startOpenTarget(sys.programs, target, sys.drives.workingHostDir(), handed ? ChildStreams::Inherit : ChildStreams::Quiet);
    if (pid > 0)
        while (!sys.programs.hasEnded(pid)) sys.console.delayMs(100);
    if (handed) sys.console.retakeTerminal();
    pause(sys, settlingDelayMs(sys));
    return pid >= 0;
}

}  // namespace

int settlingDelayMs(System& sys) {
    auto v = sys.settings.find("ORALIX", "TEMPOESPERAPROGVOLTAR");
    if (!v) return 1000;
    auto n = toInteger(trim(*v));
    return (n && *n >= 0 && *n <= 1000) ? *n : 1000;
}

void splitProgramValue(std::string_view value, std::string& program, std::string& params) {
    params.clear();
    if (!value.empty() && value[0] == '"') {
        value.remove_prefix(1);
        size_t quote = value.find('"');
        if (quote == std::string_view::npos) {
            program.assign(value);
            return;
        }
        program.assign(value.substr(0, quote));
        params.assign(trim(value.substr(quote + 1).substr(0, kMaxParameters)));
        return;
    }
    size_t blank = value.find(' ');
    if (blank == std::string_view::npos) {
        program.assign(value);
        return;
    }
    program.assign(value.substr(0, blank));
    params.assign(value.substr(blank + 1, kMaxParameters));
}

bool cmdExecuta(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    int ampersands = 0;
    while (!rest.empty() && rest.back() == '&') {
        rest = trim(rest.substr(0, rest.size() - 1));
        ++ampersands;
    }
    int form = ampersands >= 4 ? 1 : ampersands;
    std::string value;
    if (!readValue(in, rest, value) || !rest.empty()) return false;
    std::string program, params;
    splitProgramValue(value, program, params);
    sys.speech.waitUntilSilent();

    // The program's name goes to the drive map as written; the parameters reach it in the host's text.
    std::string hostParams = DriveMap::hostText(params);
    const std::string& dir = sys.drives.workingHostDir();
    if (form == 3) {
        OpenTarget target = openCommand(program, hostParams, sys.drives, sys.programs, OpenKind::Program);
        return !target.argv.empty() && sys.programs.startChild(target.argv, dir);
    }
    OpenTarget target = openCommand(program, hostParams, sys.drives, sys.programs, OpenKind::Open);
    if (form == 0) return launchAndWait(sys, target);
    // Not waited for: never on the console's terminal.
    bool quiet = form == 1 && !sys.console.usesTerminal();
    return startOpenTarget(sys.programs, target, dir, quiet ? ChildStreams::Quiet : ChildStreams::Hidden) >= 0;
}

bool cmdExisteprog(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    std::string name;
    if (!readValue(in, rest, name)) return false;
    int slot = readVariable(in, rest);
    if (slot < 0) return false;
    sys.programs.reapEnded();
    in.vars.setText(slot, processRunning(DriveMap::hostText(trim(name))) ? "1" : "0");
    return true;
}

bool cmdCmd(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    std::string text;
    if (!readValue(in, rest, text) || !rest.empty()) return false;
    return in.executeCommandText(text);
}

bool cmdEnviacmd(System& sys, std::string_view rest, int) {
    std::string text;
    if (!readValue(sys.interp, rest, text)) return false;
    // A plain pause, no keys taken in: the child may still be starting.
    sys.clock.sleepMs(100);
    sys.programs.sendChildLine(text);
    return true;
}

bool cmdEspera(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    if (rest.empty()) return false;
    in.run.statusCode = 0;
    bool milliseconds = rest.size() >= 2 && upperChar(rest[0]) == 'M' && upperChar(rest[1]) == 'S';
    if (milliseconds) rest = trim(rest.substr(2));
    std::optional<int32_t> n;
    if (!readIntegerValue(in, rest, n) || !n) return false;
    if (rest.empty()) {
        // Negative counts wait nothing.
        pause(sys, milliseconds ? int64_t{*n} : int64_t{*n} * 1000);
        return true;
    }
    // The title form: up to N seconds for a foreground window whose title holds the text.
    std::string wanted;
    if (!readValue(in, rest, wanted)) return true;
    wanted = upperCase(wanted);
    int64_t rounds = int64_t{*n} * 2;
    if (rounds > 0 && !sys.windows->available()) sayMissingDesktop(sys);
    if (rounds <= 0 || !sys.windows->available()) {
        in.run.statusCode = 1;
        return true;
    }
    for (int64_t i = 0; i < rounds; ++i) {
        std::string title = utf8ToCp1252(sys.windows->foregroundTitle().value_or(""));
        if (title.size() > kMaxTitle) title.resize(kMaxTitle);
        if (upperCase(title).find(wanted) != std::string::npos) return true;
        sys.console.delayMs(500);
    }
    in.run.statusCode = 1;
    return true;
}

}  // namespace oralix
