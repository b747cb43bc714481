// The interpreter: program store, run state, variables, channels, lists and the run loop that
// executes the stored lines one by one, straight from their text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "access/menu.h"
#include "engine/channels.h"
#include "engine/file_state.h"
#include "engine/line_cache.h"
#include "engine/lists.h"
#include "engine/network_state.h"
#include "engine/program_store.h"
#include "engine/run_state.h"
#include "engine/scratch.h"
#include "engine/variables.h"

namespace oralix {

class System;

enum class Outcome { NormalEnd, RunTimeError };

struct RunResult {
    Outcome outcome;
    int line;
    // After a run-time error: the failing command and why it failed, to be shown and spoken.
    std::string cause = {};
};

class Interpreter {
public:
    explicit Interpreter(System& sys);

    // Clears the run state, variables, channels (connections closed), the SSL mode and lists and
    // takes the start time.
    void resetInterpreter();
    // Reads the prompts folder setting, starts speech, clears and titles the console.
    void startInterpreter(std::string_view programName);
    bool storeLine(std::string_view text, int n) { return program.storeLine(text, n); }
    RunResult runScript();
    // Runs the script and tells the user how it ended. Returns what runScript returned.
    RunResult reportOutcome();
    // Makes the line "@name" (case ignored) the current line; false when there is none.
    bool findLabel(std::string_view name);

    bool executeLine(std::string_view text, bool refuseBlockWords);
    // The record of the line being run when `rest` is exactly that line's operands (the command
    // runs as the line itself, not as an inline command); nullptr otherwise.
    LineInfo* ownLineInfo(std::string_view rest);
    // executeLine for stored line n, using what is remembered of the line from earlier runs.
    bool executeStoredLine(int n);
    bool executeCommandText(std::string_view text) { return executeLine(text, true); }
    bool dispatchCommand(std::string_view word, std::string_view rest);

    System& sys;
    ProgramStore program;
    RunState run;
    Variables vars;
    Channels channels;
    FileCommandState fileState;  // byte buffer, binary file, folder search
    NetworkCommandState network;  // SSL mode, last connection target
    Lists lists;
    // The menu widget, and the item the next MENU EXECUTA starts on when its variable does not
    // name one.
    Menu menu;
    int32_t menuStartItem = 0;
    ScratchPool scratch;
    uint32_t randomSeed = 0;
    LineCache lineCache;
    std::vector<ExprOp> exprRecording;  // operations of the expression being compiled
    // The command-line arguments as the script sees them; the first is the program (or script).
    std::vector<std::string> args;

private:
    struct TransparentHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    void buildLabelIndex();

    std::unordered_map<std::string, int, TransparentHash, std::equal_to<>> labels_;
    uint64_t labelsGeneration_ = ~uint64_t{0};
    std::string lookupWord_;
    std::string wordStorage_;  // the command word of a line run the long way
    // The record of the stored line being run, found once per run of the line.
    LineInfo* runningInfo_ = nullptr;
    int runningLine_ = 0;
};

// Records why the line being run fails and returns false, for `return fail(in, "...")` at a
// failure point. The first reason given on a line is kept: it is the one nearest the fault
// (a reader's "divisão por zero" rather than its command's "valor inválido").
bool fail(Interpreter& in, std::string_view why, std::string_view detail = {});

}  // namespace oralix
