/*
 * Drives the map from Lua: items made in C++ become script globals, scripts place, find and remove
 * them, and each answer comes back as text to compare.
 */
#include "client/game/luavaluecasts_game.h"
#include "client/map/map.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luaengine/luavaluecasts.h"
#include "tiletesting.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace {

class MapScripts : public TileTest
{
protected:
    // The typed push leaves one value on the Lua stack, which setGlobal then takes as the value of
    // the global.
    template <typename T> static void setGlobal(const char* name, const T& value)
    {
        luavalue_push(value);
        g_lua.setGlobal(name);
    }
    static std::string eval(std::string_view expression)
    {
        // The tostring call turns nil and booleans into text, so popString can read those answers
        // too, such as "nil" for a thing that is gone.
        g_lua.evaluateExpression(fmt::format("tostring({})", expression), "=eval");
        return g_lua.popString();
    }
    static ThingPtr item(const std::string& name, uint16_t id, ThingTypePtr type = kinds::common())
    {
        auto made = std::make_shared<TestItem>(name, std::move(type));
        made->setClientId(id);
        return made;
    }
};

// On the first square the ground takes index 0 and the cup index 1. Cup and mug share id 8, so one
// search finds both.
TEST_F(MapScripts, AScriptPlacesFindsAndRemovesThings)
{
    setGlobal("ground", item("ground", 1, kinds::ground()));
    setGlobal("cup", item("cup", 8));
    setGlobal("mug", item("mug", 8));
    g_lua.runBuffer("here = {x = 100, y = 100, z = 7}\n"
                    "there = {x = 101, y = 100, z = 7}\n"
                    "g_map.addThing(ground, here, -1)\n"
                    "g_map.addThing(cup, here, -1)\n"
                    "g_map.addThing(mug, there, -1)\n",
                    "=test");
    // The result is keyed by position and pairs promises no order, so the entries are sorted
    // before they are joined and compared.
    g_lua.runBuffer("found = {}\n"
                    "for position, thing in pairs(g_map.findItemsById(8, 10)) do\n"
                    "  found[#found + 1] = position.x .. ':' .. tostring(thing == cup or thing == mug)\n"
                    "end\n"
                    "table.sort(found)",
                    "=test");
    // In order: each expression sees what the ones before it did.
    const std::pair<const char*, const char*> answers[] = {
        {"g_map.getThing(here, 1) == cup", "true"},
        {"g_map.getTile(there):getPosition().x", "101"},
        {"#g_map.getTiles(-1)", "2"},
        {"#g_map.getTiles(16)", "0"},
        {"table.concat(found, ' ')", "100:true 101:true"},
        {"g_map.removeThingByPos(here, 1)", "true"},
        {"g_map.getThing(here, 1)", "nil"},
        {"g_map.removeThingByPos({x = 5, y = 5, z = 7}, 0)", "false"},
        {"g_map.getCreatureById(12)", "nil"},
    };
    for (const auto& [expression, answer] : answers)
        EXPECT_EQ(eval(expression), answer) << expression;

    g_lua.runBuffer("g_map.setWidth(18) g_map.setHeight(14)", "=test");
    EXPECT_EQ(eval("g_map.getSize().width .. 'x' .. g_map.getSize().height"), "18x14");
    // The size belongs to the shared map, so it is put back to 0 before the test ends.
    g_map.setWidth(0);
    g_map.setHeight(0);
    g_lua.runBuffer("g_map.clean()", "=test");
    EXPECT_TRUE(g_map.getTiles(-1).empty());
}

} // namespace
