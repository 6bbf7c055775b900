#pragma once

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

// One step of a script test: a chunk to run first (may be empty), then an expression and its value as text.
struct ScriptStep
{
    const char* chunk;
    const char* expression;
    const char* expected;
};

// Runs the steps through a fixture's `run` and `eval`, naming the expression of a step that fails.
template <typename Run, typename Eval> void runScriptSteps(const std::vector<ScriptStep>& steps, Run run, Eval eval)
{
    for (const ScriptStep& step : steps) {
        SCOPED_TRACE(step.expression);
        run(std::string_view(step.chunk));
        EXPECT_EQ(eval(std::string_view(step.expression)), step.expected);
    }
}
