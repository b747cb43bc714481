// The interpreter-wide run state: where the run is, how it ends, the call stack and the status code.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace oralix {

struct RunState {
    static constexpr int kMaxCallDepth = 20;

    int currentLine = 1;
    bool stop = true;        // no run in progress until runScript starts one
    bool silentEnd = false;  // TERMINA MUDO: no closing message
    bool runError = false;
    std::string_view commandWord;  // of the line being run; points into the interpreter's own texts
    bool debugTrace = false;
    int callDepth = 0;
    std::array<int, kMaxCallDepth> returnLines{};
    int64_t statusCode = 0;
    // Why the line being run failed, in the user's words, when the command said so (see fail());
    // emptied before each line.
    std::string failure;
    int64_t startTime = 0;  // hundredths of a second since midnight
    int startWeekday = 0;   // 0 = Sunday

    void beginRun() {
        currentLine = 1;
        runError = false;
        stop = false;
        commandWord = {};
        callDepth = 0;
        statusCode = 0;
        failure.clear();
    }
};

}  // namespace oralix
