/*
 * Checks the script side of things: that a thing pushed to Lua answers through the bound Thing
 * class, that one without a type gives false or empty results, and that the listed functions and
 * base classes are present. The fixture makes TestThing known to Lua as a kind of Thing, and
 * giveThing puts one into the global `thing`, which the scripts then use. The binding test works
 * on the class tables alone and needs no object.
 */
#include "client/game/gamescripttest.h"
#include "framework/luaengine/luabinder.h"
#include "support/scriptsteps.h"
#include "support/testthing.h"
#include "support/thingtypepeer.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class ThingScriptApi : public GameScriptTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, because the class is registered in the Lua environment it
        // prepares.
        GameScriptTest::SetUp();
        // Names Thing as the base, so that a pushed TestThing finds the functions bound for Thing.
        g_lua.registerClass<TestThing, Thing>();
    }
    // Hands scripts a thing of a type with only these property bits as the global `thing`.
    void giveThing(uint64_t flags, TestThing::Kind kind)
    {
        auto type = std::make_shared<ThingType>();
        ThingTypePeer(*type).loaded(100, ThingCategoryItem).flags(flags);
        // The object is pushed first because setGlobal takes its value from the top of the Lua
        // stack.
        g_lua.pushObject(std::make_shared<TestThing>(type, kind));
        g_lua.setGlobal("thing");
    }
};

TEST_F(ThingScriptApi, ThingAnswersThroughItsClassAndTheAttachableBase)
{
    giveThing(thingFlagMask(ThingFlagAttrWearOut), TestThing::Kind::Item);
    // Each step holds a statement to run, an expression and the expected text of its result. The
    // steps share one thing, so order matters: getStackPos gives 5 only because an earlier step
    // set x = 65535 and z = 5. The y read back is 0x40 + 2 = 66.
    const std::vector<ScriptStep> steps = {
        {"", "getmetatable(Thing) ~= nil and AttachableObject ~= nil", "true"},
        {"", "thing:hasWearout()", "true"},
        {"", "thing:isAmmo() or thing:hasExpireStop()", "false"},
        // The kind's own overrides answer through the virtual slots.
        {"", "thing:isItem() and not thing:isCreature()", "true"},
        {"thing:setPosition({x = 65535, y = 0x40 + 2, z = 5}, 0)", "thing:getPosition().y", "66"},
        {"", "thing:getStackPos()", "5"},
        {"", "thing:getParentContainer() == nil and thing:getTile() == nil", "true"},
        {"thing:setMarked('red')", "thing:isMarked()", "true"},
        {"thing:setScaleFactor(1, 0)", "thing:getScaleFactor()", "1"},
        {"", "#thing:getRestrictVocation()", "0"},
        {"", "thing:getMarketData().name", ""},
    };
    runScriptSteps(steps, run, eval);
}

TEST_F(ThingScriptApi, ThingWithoutTypeAnswersFalseToTheTypeTests)
{
    g_lua.pushObject(std::make_shared<TestThing>());
    g_lua.setGlobal("thing");
    // The chain of "or" is false only if each of the four answers is false.
    EXPECT_EQ(eval("thing:hasWearout() or thing:isAmmo() or thing:hasExpireStop() or thing:isGround()"), "false");
    // The length operator would raise an error on nil, so this also shows that scripts get an
    // empty table.
    EXPECT_EQ(eval("#thing:getNpcSaleData()"), "0");
}

TEST_F(ThingScriptApi, EveryThingAndStaticTextFunctionIsBound)
{
    // Names are spelled as scripts see them, which can differ from C++: hasWearout here is
    // hasWearOut there.
    const std::vector<std::pair<const char*, std::vector<const char*>>> classes = {
        {"Thing",
         {"setId",
          "setShader",
          "setPosition",
          "setMarked",
          "setAnimate",
          "isMarked",
          "getId",
          "getTile",
          "getPosition",
          "getStackPos",
          "getMarketData",
          "getNpcSaleData",
          "getMeanPrice",
          "getStackPriority",
          "getParentContainer",
          "isItem",
          "isMonster",
          "isNpc",
          "isCreature",
          "isEffect",
          "isMissile",
          "isPlayer",
          "isPodium",
          "isLocalPlayer",
          "isGround",
          "isGroundBorder",
          "isOnBottom",
          "isOnTop",
          "isContainer",
          "isForceUse",
          "isMultiUse",
          "isRotateable",
          "isNotMoveable",
          "isPickupable",
          "isIgnoreLook",
          "isStackable",
          "isHookSouth",
          "isTranslucent",
          "isFullGround",
          "isMarketable",
          "isUsable",
          "isWrapable",
          "isUnwrapable",
          "isTopEffect",
          "isLyingCorpse",
          "getDefaultAction",
          "getClassification",
          "getCyclopediaType",
          "getProficiencyId",
          "getWeaponType",
          "getMinimumLevel",
          "getImbueSlots",
          "getRestrictVocation",
          "setHighlight",
          "isHighlighted",
          "getExactSize",
          "getScaleFactor",
          "setScaleFactor",
          "canAnimate",
          "isAmmo",
          "hasExpireStop",
          "hasWearout"}},
        {"Effect", {"create", "setId", "setPermanent", "isPermanent"}},
        {"Missile", {"create", "setId", "setPath", "getSource", "getDestination"}},
        {"StaticText", {"create", "addMessage", "setText", "setFont", "setColor", "getColor"}},
        {"AnimatedText", {"getText", "getOffset", "getColor"}},
    };
    // Guards the list itself, so a name dropped by accident is noticed. Thing must stay the first
    // entry, and the number must change with its list.
    EXPECT_EQ(classes[0].second.size(), 62u);
    for (const auto& [table, names] : classes)
        for (const char* name : names)
            EXPECT_EQ(eval(std::string("type(") + table + "." + name + ")"), "function") << table << "." << name;
    // Together these fix the chain of bases: Effect and Missile lead to Thing, then
    // AttachableObject, then LuaObject. AnimatedText sits directly under LuaObject, so it does not
    // inherit the functions of Thing.
    EXPECT_EQ(eval("Thing.__baseName"), "AttachableObject");
    EXPECT_EQ(eval("Effect.__baseName .. ' ' .. Missile.__baseName"), "Thing Thing");
    EXPECT_EQ(eval("AnimatedText.__baseName"), "LuaObject");
    EXPECT_EQ(eval("AttachableObject.__baseName"), "LuaObject");
}

} // namespace
