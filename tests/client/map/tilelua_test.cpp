/*
 * Tests the tile's Lua interface from the script side. One test compares the names bound at
 * registration with a fixed list; the other hands a tile and two things to Lua as globals, changes
 * them with run and reads results back with eval. Its steps build on each other, so the order of
 * the calls matters.
 */
#include "client/game-objects/statictext.h"
#include "client/game-objects/client.h"
#include "framework/luaengine/luatesting.h"
#include "framework/luaengine/luavaluecasts.h"
#include "framework/luafunctions.h"
#include "support/registrationwatch.h"
#include "tiletesting.h"

namespace {

// The order counts as well as the names, since the list is compared as one string. A new binding
// also changes the count of 38 expected below.
const std::string kTileNames =
    "clean addThing getThing getThings getItems getThingStackPos getThingCount getTopThing removeThing "
    "getTopLookThing getTopUseThing getTopCreature getTopMoveThing getTopMultiUseThing getPosition getCreatures "
    "getGround isWalkable hasElevation hasFloorChange isCovered isCompletelyCovered isFullGround isFullyOpaque "
    "isLookPossible isEmpty isClickable isPathable hasCreatures select unselect isSelected setText getText setTimer "
    "getTimer setFill canShoot";

class TileScripts : public TileTest
{
protected:
    template <typename T> static void setGlobal(const char* name, const T& value)
    {
        luavalue_push(value);
        g_lua.setGlobal(name);
    }
    static void run(std::string_view code) { g_lua.runBuffer(code, "=test"); }
    // tostring in Lua turns a result of any type into a string, so booleans, numbers and nil
    // compare as "true", "2" or "nil". The value is left on the Lua stack and popString takes it
    // off.
    static std::string eval(std::string_view expression)
    {
        g_lua.evaluateExpression(fmt::format("tostring({})", expression), "=eval");
        return g_lua.popString();
    }
};

TEST_F(TileScripts, TheRegistrationBindsTheTileNamesInTheirOrder)
{
    // A state of its own, watched from its start.
    g_lua.terminate();
    g_lua.init();
    registerFrameworkLuaFunctions();
    // The class to watch is named before the watch starts, and both come before the client's
    // registration, or its bindings would go unrecorded.
    run("watched = {Tile = true}");
    run(kRegistrationWatch);
    Client::registerLuaFunctions();
    run(kRegistrationUnwatch);
    EXPECT_EQ(eval("table.concat(names.Tile, ' ')"), kTileNames);
    EXPECT_EQ(eval("#names.Tile"), "38");
}

TEST_F(TileScripts, AScriptWorksATileMadeByTheTest)
{
    setGlobal("tile", tile);
    // The cast makes T a pointer to Thing, so the value is pushed as the base type rather than as
    // TestItem.
    setGlobal("ground", std::static_pointer_cast<Thing>(std::make_shared<TestItem>("ground", kinds::ground())));
    setGlobal("item", std::static_pointer_cast<Thing>(std::make_shared<TestItem>("item", kinds::common())));

    run("tile:addThing(ground, -1) tile:addThing(item, -1)");
    // Two things, the item at index 1, and two items, because the ground is an item too.
    EXPECT_EQ(eval("tile:getThingCount() .. ' ' .. tile:getThingStackPos(item) .. ' ' .. #tile:getItems()"), "2 1 2");
    EXPECT_EQ(eval("tile:getThing(0) == ground and tile:getGround() == ground and tile:getTopThing() == item"), "true");
    EXPECT_EQ(eval("tile:getTopLookThing() == item and tile:getTopUseThing() == item and "
                   "tile:getTopMoveThing() == item and tile:getTopMultiUseThing() == item"),
              "true");
    EXPECT_EQ(eval("tile:getTopCreature() == nil and #tile:getCreatures() == 0 and not tile:hasCreatures()"), "true");
    EXPECT_EQ(eval("tile:getPosition().x .. ' ' .. tile:getPosition().y .. ' ' .. tile:getPosition().z"), "100 100 7");
    EXPECT_EQ(eval("tostring(tile:isWalkable(false)) .. tostring(tile:isPathable()) .. "
                   "tostring(tile:isLookPossible()) .. tostring(tile:isClickable())"),
              "truetruetruetrue");
    EXPECT_EQ(eval("tostring(tile:isFullGround()) .. tostring(tile:isFullyOpaque()) .. tostring(tile:isEmpty()) .. "
                   "tostring(tile:hasElevation(1)) .. tostring(tile:hasFloorChange())"),
              "falsefalsefalsefalsefalse");
    EXPECT_EQ(eval("tostring(tile:isCovered(5)) .. tostring(tile:isCompletelyCovered(5, true))"), "falsefalse");
    EXPECT_EQ(eval("tostring(tile:canShoot(1))"), "false");

    run("tile:select(2)");
    EXPECT_EQ(eval("tile:isSelected()"), "true");
    run("tile:unselect()");
    EXPECT_EQ(eval("tile:isSelected()"), "false");

    EXPECT_EQ(eval("tile:setText('over here', 'red'):getClassName() .. ' ' .. tile:getText()"), "StaticText over here");
    EXPECT_EQ(eval("tostring(tile:setTimer(300001, 'white')) .. ' ' .. tile:getTimer()"), "nil 0");
    run("tile:setTimer(1500, 'white') tile:setFill('blue')");
    EXPECT_EQ(eval("tile:getTimer()"), "1500");

    // Lua evaluates "and" from left to right: the first call removes the item, the second finds it
    // gone, and the ground is left as the one thing.
    EXPECT_EQ(eval("tile:removeThing(item) and not tile:removeThing(item) and #tile:getThings() == 1"), "true");
    run("tile:clean()");
    EXPECT_EQ(eval("tile:isEmpty()"), "true");
}

} // namespace
