#pragma once

#include "framework/app/eventdispatcher.h"
#include "framework/core/config/configmanager.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/textures/texturemanager.h"
#include "framework/platform/platformwindow.h"

#include <cstdio>
#include <cstdlib>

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
