#pragma once

#include "glcallrecorder.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <map>
#include <string>

// Runs the work once under the OpenGL call recorder and reports its calls per item: in total as the
// "gl_calls_per_<item>" counter, by entry point in the row's label.
template <typename Work> void countGLCalls(benchmark::State& state, const char* item, double items, Work work)
{
    std::map<std::string, size_t> byName;
    size_t total = 0;
    {
        const GLCallRecorder recorder;
        work();
        total = recorder.calls().size();
        for (const std::string& call : recorder.calls())
            ++byName[call];
    }
    glFinish();
    state.counters[fmt::format("gl_calls_per_{}", item)] = static_cast<double>(total) / items;
    std::string label;
    for (const auto& [name, calls] : byName)
        label += fmt::format("{}{}={:.2f}", label.empty() ? "" : " ", name, static_cast<double>(calls) / items);
    state.SetLabel(label);
}
