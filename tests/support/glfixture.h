#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

// The program's window (`g_window`, hidden) with its compatibility-profile OpenGL context, made by the first
// test that needs it and kept for the rest of the test executable; each test gets the graphics context
// started on it (the painter and the texture manager) and the main-thread dispatcher running, and both
// stopped afterwards.
class GLTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The window's pixel as RGBA bytes, red in the low byte; (0, 0) is the top-left corner.
    static uint32_t pixelAt(int x, int y);
};

// The window made as for the Vulkan renderer, without an OpenGL context, and the graphics started without
// one. A window keeps its context once it has one, so these tests need a process of their own, as ctest
// gives every test; in a process whose window already has a context they are skipped.
class NoGLContextTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // What the start-up does when the Vulkan path fails: the context is made late and the graphics again.
    static void createLateContext();
};

// What GLTest does around each test, for fixtures that need a context beside other set-up.
void startTestGraphics();
void stopTestGraphics();

// Four bytes as text, for readable failures: "r,g,b,a".
std::string rgbaText(uint32_t rgba);
// Whether each channel of the two values differs by at most the tolerance.
bool nearColor(uint32_t actual, uint32_t expected, int tolerance);
