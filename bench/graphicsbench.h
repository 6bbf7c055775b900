#pragma once

#include "framework/app/eventdispatcher.h"
#include "framework/core/config/configmanager.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/textures/texturemanager.h"
#include "framework/platform/platformwindow.h"

#include <GL/glew.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>

// The program's window (hidden) with its OpenGL context and the graphics started on it, once per benchmark
// executable. False, with a line saying why, when there is no display to open it on.
inline bool startBenchGraphics()
{
    static const bool started = [] {
        if (!std::getenv("DISPLAY")) {
            std::fprintf(stderr, "the graphics benchmarks need a display: set DISPLAY or run under xvfb-run\n");
            return false;
        }
        g_window.init();
        g_mainDispatcher.init();
        g_graphics.init();
        // As the program's end does, before the globals go.
        std::atexit([] {
            g_textures.clearCache();
            g_textures.flushPendingDeletes();
            g_graphics.terminate();
            g_mainDispatcher.shutdown();
        });
        return g_window.hasGLContext();
    }();
    return started;
}

// Runs the work once per iteration and waits for the card to finish it; the fastest run in seconds. The
// untimed `between` runs after each, to undo what the next run must do again.
template <typename Work>
double fastestGLRun(benchmark::State& state, int64_t itemsPerRun, Work work, const std::function<void()>& between = {})
{
    double fastest = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        glFinish();
        fastest = std::min(fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (between) {
            state.PauseTiming();
            between();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * itemsPerRun);
    return fastest;
}
