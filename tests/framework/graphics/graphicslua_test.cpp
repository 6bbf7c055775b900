/*
 * Checks that scripts get the same driver strings and viewport size from g_graphics as C++ code
 * does.
 */
#include "framework/graphics/graphics.h"
#include "support/glfixture.h"
#include "support/scriptfixture.h"

#include <gtest/gtest.h>

namespace {

class GraphicsLuaTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        startTestGraphics();
    }
    void TearDown() override
    {
        // Torn down in the reverse order of SetUp, graphics before scripts.
        stopTestGraphics();
        ScriptTest::TearDown();
    }
};

TEST_F(GraphicsLuaTest, ScriptsReadTheDriverStringsAndTheViewport)
{
    g_graphics.resize(Size(640, 480));
    EXPECT_EQ(eval("g_graphics.getRenderer()"), g_graphics.getRenderer());
    EXPECT_EQ(eval("g_graphics.getVendor()"), g_graphics.getVendor());
    EXPECT_EQ(eval("g_graphics.getVersion()"), g_graphics.getVersion());
    // Without this line the comparison above would also pass if both sides were empty.
    EXPECT_NE(g_graphics.getVersion(), "");
    EXPECT_EQ(eval("g_graphics.getViewportSize().width .. 'x' .. g_graphics.getViewportSize().height"), "640x480");
}

} // namespace
