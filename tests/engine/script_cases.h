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

// Runs each script in a fresh interpreter; it must end normally with the variable as given.
inline void expectVars(std::initializer_list<VarCase> cases, const Setup& setup = {}) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("script:\n") + std::string(c.script));
        ScriptRun r;
        if (setup) setup(r);
        ScriptResult res = r.run(c.script);
        EXPECT_EQ(res.outcome, Outcome::NormalEnd) << "stopped on line " << res.line;
        EXPECT_EQ(r.var(c.var), c.value) << "variable " << c.var;
    }
}

// Runs each script in a fresh interpreter; it must stop with a run-time error on the given line.
inline void expectFailures(std::initializer_list<FailCase> cases, const Setup& setup = {}) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("script:\n") + std::string(c.script));
        ScriptRun r;
        if (setup) setup(r);
        ScriptResult res = r.run(c.script);
        EXPECT_EQ(res.outcome, Outcome::RunTimeError);
        EXPECT_EQ(res.line, c.line);
    }
}

}  // namespace oralix::testing
