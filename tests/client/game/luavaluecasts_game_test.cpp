#include "client/game/luavaluecasts_game.h"
#include "framework/luaengine/luatesting.h"

namespace {

using GameRecordConversions = LuaTest;

TEST_F(GameRecordConversions, Positions)
{
    luavalue_push(Position{100, 200, 7});
    g_lua.setGlobal("p");
    EXPECT_EQ(eval("p.x .. ' ' .. p.y .. ' ' .. p.z"), "100 200 7");
    EXPECT_EQ(luavalue_push(Position{}), 1);
    EXPECT_TRUE(g_lua.isNil(-1));
    g_lua.pop();

    g_lua.evaluateExpression("{x = 1, y = 2, z = 3}");
    EXPECT_EQ(g_lua.popAs<Position>(), (Position{1, 2, 3}));
    // A step left of the map's edge keeps its sign both ways, so map code can refuse it.
    g_lua.evaluateExpression("{x = -1, y = 70000, z = 7}");
    const Position offMap = g_lua.popAs<Position>();
    EXPECT_EQ(offMap, (Position{-1, 70000, 7}));
    luavalue_push(offMap);
    g_lua.setGlobal("q");
    EXPECT_EQ(eval("q.x .. ' ' .. q.y"), "-1 70000");
    // Only a table is a position: a missing one is an error, not a default.
    g_lua.pushNil();
    try {
        g_lua.popAs<Position>();
        ADD_FAILURE() << "nil read as a position";
    } catch (const LuaBadValueCastException& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("LUA ERROR: attempt to cast a 'nil' lua value to 'Position'"))
            << e.what();
    }
    g_lua.pop();
}

TEST_F(GameRecordConversions, Lights)
{
    luavalue_push(Light{});
    g_lua.setGlobal("l");
    EXPECT_EQ(eval("l.color .. ' ' .. l.intensity"), "215 0");
    g_lua.evaluateExpression("{color = 300, intensity = 5}");
    EXPECT_EQ(g_lua.popAs<Light>(), (Light{5, 44}));
    g_lua.pushNil();
    EXPECT_THROW(g_lua.popAs<Light>(), LuaBadValueCastException);
    g_lua.pop();
}

} // namespace
