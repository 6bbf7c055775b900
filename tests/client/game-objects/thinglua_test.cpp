#include "client/game/gamescripttest.h"
#include "framework/luaengine/luabinder.h"
#include "support/testthing.h"
#include "support/thingtypepeer.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class ThingScriptApi : public GameScriptTest
{
protected:
    void SetUp() override
    {
        GameScriptTest::SetUp();
        g_lua.registerClass<TestThing, Thing>();
    }
    // Hands scripts a thing of a type with only these property bits as the global `thing`.
    void giveThing(uint64_t flags, TestThing::Kind kind)
    {
        auto type = std::make_shared<ThingType>();
        ThingTypePeer(*type).loaded(100, ThingCategoryItem).flags(flags);
        g_lua.pushObject(std::make_shared<TestThing>(type, kind));
        g_lua.setGlobal("thing");
    }
};

TEST_F(ThingScriptApi, ThingAnswersThroughItsClassAndTheAttachableBase)
{
    giveThing(thingFlagMask(ThingFlagAttrWearOut), TestThing::Kind::Item);
    EXPECT_EQ(eval("getmetatable(Thing) ~= nil and AttachableObject ~= nil"), "true");
    EXPECT_EQ(eval("thing:hasWearout()"), "true");
    EXPECT_EQ(eval("thing:isAmmo()"), "false");
    EXPECT_EQ(eval("thing:hasExpireStop()"), "false");
    // The kind's own overrides answer through the virtual slots.
    EXPECT_EQ(eval("thing:isItem()"), "true");
    EXPECT_EQ(eval("thing:isCreature()"), "false");

    run("thing:setPosition({x = 65535, y = 0x40 + 2, z = 5}, 0)");
    EXPECT_EQ(eval("thing:getPosition().y"), "66");
    EXPECT_EQ(eval("thing:getStackPos()"), "5");
    EXPECT_EQ(eval("thing:getParentContainer() == nil and thing:getTile() == nil"), "true");

    run("thing:setMarked('red')");
    EXPECT_EQ(eval("thing:isMarked()"), "true");
    run("thing:setScaleFactor(1, 0)");
    EXPECT_EQ(eval("thing:getScaleFactor()"), "1");
    EXPECT_EQ(eval("#thing:getRestrictVocation()"), "0");
    EXPECT_EQ(eval("thing:getMarketData().name"), "");
}

TEST_F(ThingScriptApi, ThingWithoutTypeAnswersFalseToTheTypeTests)
{
    g_lua.pushObject(std::make_shared<TestThing>());
    g_lua.setGlobal("thing");
    EXPECT_EQ(eval("thing:hasWearout() or thing:isAmmo() or thing:hasExpireStop() or thing:isGround()"), "false");
    EXPECT_EQ(eval("#thing:getNpcSaleData()"), "0");
}

} // namespace
