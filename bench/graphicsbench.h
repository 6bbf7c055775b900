#pragma once

#include "framework/app/eventdispatcher.h"
#include "framework/core/config/configmanager.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/painter.h"
#include "framework/graphics/textures/texturemanager.h"
#include "framework/platform/platformwindow.h"

#include <GL/glew.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fmt/format.h>
#include <functional>
#include <string>
#include <vector>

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

// The window's pixels (RGBA, rows bottom-up) after the draw onto a screen cleared to black.
template <typename Draw> std::vector<uint8_t> screenAfter(Draw draw)
{
    g_painter->clear(Color::black);
    draw();
    glFinish();
    const Size size = g_window.getSize();
    std::vector<uint8_t> pixels(static_cast<size_t>(size.width()) * static_cast<size_t>(size.height()) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// How many pixels two ways of drawing the same work leave different in red, green or blue; the first runs
// first, so that the second finds the state it left.
template <typename First, typename Second> size_t differingPixels(First first, Second second)
{
    const std::vector<uint8_t> firstPixels = screenAfter(first);
    const std::vector<uint8_t> secondPixels = screenAfter(second);
    if (firstPixels.empty() || firstPixels.size() != secondPixels.size()) return SIZE_MAX;
    size_t differing = 0;
    for (size_t i = 0; i < firstPixels.size(); i += 4)
        differing += std::memcmp(&firstPixels[i], &secondPixels[i], 3) != 0;
    return differing;
}

// The scene of a benchmark whose two sides must draw the same pixels, made and compared once; null, with the
// benchmark skipped and why, without a display or when `Scene::differingPixels` finds a difference. `sides`
// names the two in the message.
template <typename Scene> Scene* comparedSceneOrSkip(benchmark::State& state, const char* sides)
{
    if (!startBenchGraphics()) {
        state.SkipWithError("no display");
        return nullptr;
    }
    static Scene scene;
    static const size_t differing = scene.differingPixels();
    if (differing != 0) {
        state.SkipWithError(fmt::format("{} drew {} different pixels", sides, differing).c_str());
        return nullptr;
    }
    return &scene;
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
