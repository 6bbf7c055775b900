/*
 * Checks items through the Lua script API instead of from C++. Each test gets a fresh ItemWorld,
 * which brings up the Lua state, the item types and a clock that moves when the test says so. A
 * script makes items as Lua globals and changes them, then eval reads them back as text. The
 * expressions run in table order on the same globals, so a later answer can depend on an earlier
 * call.
 */
#include "client/game-objects/item.h"
#include "framework/luaengine/luainterface.h"
#include "itemtesting.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace {

using namespace itemtypes;

class ItemScripts : public testing::Test
{
protected:
    void SetUp() override { m_world.emplace(); }
    void TearDown() override { m_world.reset(); }

    ItemWorld& world() { return *m_world; }
    static void run(std::string_view code) { g_lua.runBuffer(code, "=test"); }
    static std::string eval(std::string_view expression)
    {
        // tostring lets one popString read numbers, booleans and strings alike, so a Lua true
        // arrives as the text "true".
        g_lua.evaluateExpression(fmt::format("tostring({})", expression), "=eval");
        return g_lua.popString();
    }

private:
    std::optional<ItemWorld> m_world;
};

TEST_F(ItemScripts, AScriptMakesAndWorksItems)
{
    world().game().clientVersion(1100);
    run(fmt::format("pile = Item.create({})\n"
                    "mug = Item.create({})\n"
                    "flask = Item.create({})\n"
                    "nothing = Item.create({})\n",
                    kStack, kNamed, kFluid, kCount));
    // The clone comes last because it is expected to carry the count of 30 set just before it,
    // while being another object than pile.
    run("pile:setCount(30) pile:setTooltip('thirty') pile:setTier(2) pile:setQuiverAmmoCount(12)\n"
        "flask:setSubType(4)\n"
        "mug:setDurationTime(20) mug:setDecaying(true)\n"
        "copy = pile:clone()");
    // Five of the mug's 20 seconds pass while it decays, which leaves 15; stopping the decay
    // afterwards must keep the 15 and not bring back 20.
    world().clock().advance(5'000);
    // In order: each expression sees what the ones before it did.
    const std::pair<std::string, std::string> answers[] = {
        {"pile:getId()", std::to_string(kStack)},
        {"nothing:getId()", "0"},
        {"pile:isItem() and not pile:isCreature() and pile:isStackable()", "true"},
        {"pile:getCount() .. ' ' .. pile:getCountOrSubType() .. ' ' .. pile:getSubType()", "30 30 0"},
        {"pile:getTooltip() .. ' ' .. pile:getTier() .. ' ' .. pile:getQuiverAmmoCount()", "thirty 2 12"},
        {"copy ~= pile and copy:getId() == pile:getId() and copy:getCount()", "30"},
        {"flask:isFluidContainer() and flask:getSubType() .. ' ' .. flask:getCount()", "4 1"},
        {"mug:getName() .. ' ' .. nothing:getName() .. '.'", "brass mug ."},
        {"mug:isDecaying() and mug:getDurationTime()", "15"},
        {"mug:setDecaying(false) or mug:isDecaying()", "false"},
        {"mug:getDurationTime()", "15"},
        {"mug:hasWearOut() and not mug:hasExpire() and not mug:hasClockExpire() and not mug:hasExpireStop()", "true"},
        {"mug:getCharges() .. ' ' .. mug:getClothSlot() .. ' ' .. mug:getMeanPrice()", "0 0 0"},
        {"mug:isMarketable() or mug:isDualWield()", "false"},
        {"#mug:getNpcSaleData() .. ' ' .. #mug:getRestrictVocation()", "0 0"},
        {"mug:getCyclopediaType() + mug:getProficiencyId() + mug:getWeaponType() + mug:getMinimumLevel() + "
         "mug:getImbueSlots()",
         "0"},
        {"type(mug:getMarketData())", "table"},
    };
    for (const auto& [expression, answer] : answers)
        EXPECT_EQ(eval(expression), answer) << expression;
}

} // namespace
