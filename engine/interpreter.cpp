// Reset, start-up, the run loop, the outcome report and the label lookup.
#include "engine/interpreter.h"

#include "base/text.h"
#include "engine/system.h"

namespace oralix {

namespace {

// "O comando DESVIA falhou: rótulo não encontrado: fim", or without a reason given by the
// command "O comando DESVIA falhou."
std::string failureCause(const RunState& run) {
    std::string cause = "O comando ";
    cause.append(run.commandWord);
    cause += " falhou";
    if (run.failure.empty()) return cause + '.';
    cause += ": ";
    return cause + run.failure;
}

}  // namespace

Interpreter::Interpreter(System& s) : sys(s), menu(s.console, s.speech) { resetInterpreter(); }

void Interpreter::resetInterpreter() {
    run.beginRun();
    vars.reset();
    channels.reset();
    network = {};
    lists.reset();
    run.stop = true;
    sys.console.delayMs(1);
    LocalTime now = sys.clock.localTime();
    run.startWeekday = now.weekday;
    run.startTime = ((now.hour * 60LL + now.minute) * 60 + now.second) * 100 + now.hundredths;
}

void Interpreter::startInterpreter(std::string_view programName) {
    std::string prompts = sys.settings.read("ROTEIRIX", "DIRROTEIRIX");
    sys.speech.startSpeech(0, prompts);
    sys.console.clearConsole();
    sys.console.setTitle("ROTEIRIX");
    sys.console.setTitle(programName);
}

RunResult Interpreter::runScript() {
    run.beginRun();
    while (run.currentLine <= program.lineCount() && !run.stop && !run.runError) {
        executeStoredLine(run.currentLine);
        if (!run.stop && !run.runError) ++run.currentLine;
    }
    RunResult result{run.runError ? Outcome::RunTimeError : Outcome::NormalEnd, run.currentLine};
    if (run.runError) result.cause = failureCause(run);
    program.clear();
    return result;
}

bool fail(Interpreter& in, std::string_view why, std::string_view detail) {
    std::string& failure = in.run.failure;
    if (failure.empty()) {
        failure.assign(why);
        failure.append(detail);
    }
    return false;
}

RunResult Interpreter::reportOutcome() {
    RunResult result = runScript();
    if (result.outcome == Outcome::NormalEnd) {
        if (!run.silentEnd) sys.speech.speak("Fim do script");
        return result;
    }
    sys.console.restoreWindow();
    // The report starts on a line of its own, even after text written without a line break.
    if (sys.console.screen().cursorColumn() != 1) sys.console.writeLineBreak();
    sys.speech.speakWrite("Erro de execu\xE7\xE3o na linha ");
    sys.speech.speakWriteNumber(result.line);
    sys.console.writeLineBreak();
    sys.speech.speakWriteLine(result.cause);
    sys.speech.speakWriteLine("Tecle Enter para continuar.");
    sys.console.flush();
    try {
        sys.console.readConsoleLine();
    } catch (const ConsoleClosed&) {
        // Nobody is left to press Enter: the report has been given, the program ends.
    }
    return result;
}

void Interpreter::buildLabelIndex() {
    labels_.clear();
    for (int n = 1; n <= program.lineCount(); ++n) {
        std::string_view line = program.line(n);
        if (line.empty() || line[0] != '@') continue;
        labels_.try_emplace(upperCase(line.substr(1)), n);  // the lowest line number wins
    }
    labelsGeneration_ = program.generation();
}

bool Interpreter::findLabel(std::string_view name) {
    if (labelsGeneration_ != program.generation()) buildLabelIndex();
    upperCaseInto(name, lookupWord_);
    auto it = labels_.find(std::string_view(lookupWord_));
    if (it == labels_.end()) return false;
    run.currentLine = it->second;
    return true;
}

}  // namespace oralix
