// Table-driven script checks: each case is a script and what it must leave behind (a variable's
// text, or the line on which it stops with a run-time error).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "tests/support/script_run.h"

namespace oralix::testing {

struct VarCase {
    std::string_view script;
    std::string_view var;    // "x" or "$name"
    std::string_view value;  // Windows-1252
};

struct FailCase {
    std::string_view script;
    int line;  // the line the run-time error names
};

using Setup = std::function<void(ScriptRun&)>;

// The interpreter remembers what it read on a line's first run (the command, operands, compiled
// expressions, block ends) and takes that short way on the line's later runs. Every case below
// runs twice: with that memory and without it (every run of every line read from its text), so
// that the two ways cannot drift apart.
enum class LineMemory { Remembered, ReadEachTime };
inline constexpr LineMemory kLineMemories[] = {LineMemory::Remembered, LineMemory::ReadEachTime};

inline std::string describe(LineMemory m) {
    return m == LineMemory::Remembered ? "lines remembered between runs" : "every line read from its text";
}

// Runs body(run) once in each mode, each time in a fresh interpreter.
template <typename Body>
void inEachLineMemory(const Body& body) {
    for (LineMemory m : kLineMemories) {
        SCOPED_TRACE(describe(m));
        ScriptRun r;
        r.interp().lineCache.setRemembering(m == LineMemory::Remembered);
        body(r);
    }
}

// Runs each script in a fresh interpreter; it must end normally with the variable as given.
inline void expectVars(std::initializer_list<VarCase> cases, const Setup& setup = {}) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("script:\n") + std::string(c.script));
        inEachLineMemory([&](ScriptRun& r) {
            if (setup) setup(r);
            ScriptResult res = r.run(c.script);
            EXPECT_EQ(res.outcome, Outcome::NormalEnd) << "stopped on line " << res.line;
            EXPECT_EQ(r.var(c.var), c.value) << "variable " << c.var;
        });
    }
}

// Runs each script in a fresh interpreter; it must stop with a run-time error on the given line.
inline void expectFailures(std::initializer_list<FailCase> cases, const Setup& setup = {}) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("script:\n") + std::string(c.script));
        inEachLineMemory([&](ScriptRun& r) {
            if (setup) setup(r);
            ScriptResult res = r.run(c.script);
            EXPECT_EQ(res.outcome, Outcome::RunTimeError);
            EXPECT_EQ(res.line, c.line);
        });
    }
}

}  // namespace oralix::testing
