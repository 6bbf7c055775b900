#include "support/glfixture.h"

#include <GL/glew.h>
#include <SDL2/SDL.h>
#include <cstdlib>
#include <fmt/format.h>

#include "framework/app/eventdispatcher.h"
#include "framework/graphics/graphics.h"

namespace {

SDL_Window* g_testWindow = nullptr;
SDL_GLContext g_testContext = nullptr;

void createWindow()
{
    if (g_testWindow) return;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) FAIL() << "no video: " << SDL_GetError() << " (run under xvfb-run)";
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    g_testWindow = SDL_CreateWindow("marlwick test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                    GLTest::kWidth, GLTest::kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!g_testWindow) FAIL() << "no window: " << SDL_GetError();
    g_testContext = SDL_GL_CreateContext(g_testWindow);
    if (!g_testContext) FAIL() << "no OpenGL context: " << SDL_GetError();
}

} // namespace

void startTestGraphics()
{
    createWindow();
    ASSERT_TRUE(g_testContext);
    GLTest::restoreContext();
    g_mainDispatcher.init();
    g_graphics.init();
}

void stopTestGraphics()
{
    GLTest::restoreContext();
    g_graphics.terminate();
    g_mainDispatcher.poll();
    g_mainDispatcher.shutdown();
}

void GLTest::SetUp() { startTestGraphics(); }

void GLTest::TearDown() { stopTestGraphics(); }

void GLTest::dropContext() { SDL_GL_MakeCurrent(g_testWindow, nullptr); }

void GLTest::restoreContext() { SDL_GL_MakeCurrent(g_testWindow, g_testContext); }

uint32_t GLTest::pixelAt(int x, int y)
{
    uint32_t rgba = 0;
    glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &rgba);
    return rgba;
}

std::string rgbaText(uint32_t rgba)
{
    return fmt::format("{},{},{},{}", rgba & 0xFF, rgba >> 8 & 0xFF, rgba >> 16 & 0xFF, rgba >> 24);
}

bool nearColor(uint32_t actual, uint32_t expected, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>(actual >> shift & 0xFF);
        const int e = static_cast<int>(expected >> shift & 0xFF);
        if (std::abs(a - e) > tolerance) return false;
    }
    return true;
}
