#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// A hidden window with a compatibility-profile OpenGL context, made by the first test that needs one and
// current on the main thread for the rest of the test executable; each test gets the graphics context
// started on it (GLEW, the painter) and the main-thread dispatcher running, and both stopped afterwards.
class GLTest : public testing::Test
{
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

protected:

    void SetUp() override;
    void TearDown() override;

    // The window's pixel as RGBA bytes, red in the low byte; (0, 0) is the top-left corner.
    static uint32_t pixelAt(int x, int y);
public:
    // Takes the context away from the thread and gives it back, for the paths that run without one.
    static void dropContext();
    static void restoreContext();
};

// What GLTest does around each test, for fixtures that need a context beside other set-up.
void startTestGraphics();
void stopTestGraphics();

// Four bytes as text, for readable failures: "r,g,b,a".
std::string rgbaText(uint32_t rgba);
// Whether each channel of the two values differs by at most the tolerance.
bool nearColor(uint32_t actual, uint32_t expected, int tolerance);
