/*
 * Runs short Lua chunks against the registered g_map and g_minimap functions and checks what
 * scripts get back. Chunks leave their results in Lua globals, which eval later reads as text;
 * effects on the minimap and the log are checked from C++.
 */
#include "client/map/minimap.h"
#include "framework/luaengine/luainterface.h"
#include "minimaptesting.h"
#include "support/logcapture.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace {

std::string eval(std::string_view expression)
{
    // tostring lets numbers and booleans be compared as text, and a global that was never set
    // reads as "nil", which differs from "false".
    g_lua.evaluateExpression(fmt::format("tostring({})", expression), "=eval");
    return g_lua.popString();
}

class MinimapScripts : public MinimapTest
{};

// Scripts with the minimap's files: the file system and a Lua state with the script API.
class MinimapFileScripts : public MinimapFilesTest
{
protected:
    void SetUp() override
    {
        MinimapFilesTest::SetUp();
        g_lua.init();
        registerFrameworkLuaFunctions();
        Client::registerLuaFunctions();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the Lua state closes while the minimap and the file system
        // still stand.
        g_lua.terminate();
        MinimapFilesTest::TearDown();
    }
};

TEST_F(MinimapScripts, ScriptsFindRoutesAsTwoResultsAndReadColours)
{
    g_map.setCentralPosition({100, 100, 7});
    for (int x = 100; x <= 102; ++x)
        g_map.addThing(std::make_shared<TestItem>("ground", makeType(ThingCategoryItem, bits({ThingFlagAttrGround}),
                                                                     TypeShape{.minimapColor = 40})),
                       {x, 100, 7}, -1);
    remember({5000, 5000, 7}, {1, 180, 10});
    // The variables are not local, so they outlive the chunk. From x = 100 to 102 the route is two
    // steps of direction 1; the start is not among them.
    g_lua.runBuffer("steps, result = g_map.findPath({x = 100, y = 100, z = 7}, {x = 102, y = 100, z = 7}, 100, 0)\n"
                    "same, sameResult = g_map.findPath({x = 100, y = 100, z = 7}, {x = 100, y = 100, z = 7}, 100, 0)\n",
                    "=test");
    const std::pair<const char*, const char*> answers[] = {
        {"result", "0"},
        {"#steps .. ':' .. steps[1] .. ',' .. steps[2]", "2:1,1"},
        {"sameResult .. ':' .. #same", "1:0"},
        {"g_map.getMinimapColor({x = 101, y = 100, z = 7})", "40"},
        {"g_map.getMinimapColor({x = 5000, y = 5000, z = 7})", "180"},
    };
    for (const auto& [expression, expected] : answers)
        EXPECT_EQ(eval(expression), expected) << expression;
}

TEST_F(MinimapFileScripts, ScriptsCleanAndReachTheFileAndPictureFunctions)
{
    MinimapTest::remember({5000, 5000, 7}, {1, 180, 10});
    g_lua.runBuffer("g_minimap.clean()", "=test");
    EXPECT_TRUE(g_minimap.getFloors()[7].empty());

    // One chunk makes all three calls, so an error in an earlier one would leave the later ones
    // unrun.
    std::string log = capturingLog([] {
        g_lua.runBuffer("loaded = g_minimap.loadMwmm('nowhere.mwmm')\n"
                        "seeded = g_minimap.loadImage('nowhere.png', {x = 0, y = 0, z = 7}, 1)\n"
                        "g_minimap.saveImage('nowhere.png', {x = 0, y = 0, width = 10, height = 10})\n",
                        "=test");
    });
    EXPECT_EQ(eval("loaded"), "false");
    EXPECT_EQ(eval("seeded"), "false");
    EXPECT_NE(log.find("failed to load MWMM minimap"), std::string::npos) << log;
    // The log is replaced, so the next check sees only what saving wrote.
    log = capturingLog([] { g_lua.runBuffer("g_minimap.saveMwmm('nowhere/map.mwmm')", "=test"); });
    EXPECT_NE(log.find("failed to save MWMM minimap"), std::string::npos) << log;
}

} // namespace
