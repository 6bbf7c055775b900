/*
 * Checks what Lua scripts see of the local player. The first test records the names bound while
 * the client registers its Lua functions and compares them, in order, with a fixed list. The
 * second sets state on a LocalPlayer partly from C++ and partly from a script, then reads it back
 * through the script and once more through the C++ object.
 */
#include "client/game-objects/creaturetesting.h"
#include "client/game-objects/localplayer.h"
#include "support/registrationwatch.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The adjacent literals join into one string, so every piece but the last ends in a space. The
// test compares it whole, which makes the order of the names count as well as their presence.
constexpr const char* kLocalPlayerNames =
    "unlockWalk lockWalk isWalkLocked canWalk setStates setSkill setHealth setTotalCapacity setFreeCapacity setExperience setLevel setMana setManaShield "
    "setMagicLevel setMagicLevelBonuses setSoul setStamina setKnown setInventoryItem getStates getSkillLevel "
    "getSkillBaseLevel getSkillLevelPercent getHealth getMaxHealth getFreeCapacity getExperience getLevel "
    "getLevelPercent getMana getMaxMana getManaShield getMaxManaShield getMagicLevel getMagicLevelPercent "
    "getMagicLevelBonuses getSoul getStamina getOfflineTrainingTime getStoreExpBoostTime getRegenerationTime "
    "getBaseMagicLevel getTotalCapacity getBaseCapacity getInventoryItem hasEquippedItemId getInventoryCount "
    "getVocation getBlessings getBlessingsIconColor isPremium isKnown preWalk hasSight isAutoWalking stopAutoWalk "
    "isServerWalking isPreWalking isSupplyStashAvailable autoWalk getResourceBalance setResourceBalance getTotalMoney getHarmony isSerene";

using LocalPlayerScriptApi = ScriptTest;

TEST_F(LocalPlayerScriptApi, TheRegistrationBindsTheWalkingAndStateFunctionsAfterTheCreatureKinds)
{
    run("watched = {Monster = true, LocalPlayer = true, Tile = true}");
    run(kRegistrationWatch);
    Client::registerLuaFunctions();
    run(kRegistrationUnwatch);
    EXPECT_EQ(eval("table.concat(made, ' ')"), "Monster LocalPlayer Tile");
    EXPECT_EQ(eval("table.concat(names.LocalPlayer, ' ')"), kLocalPlayerNames);
}

using LocalPlayerScripts = CreatureTest;

TEST_F(LocalPlayerScripts, TheGameHandsScriptsTheLocalPlayerWithItsState)
{
    EXPECT_EQ(eval("tostring(g_game.getLocalPlayer())"), "nil");
    const auto player = std::make_shared<LocalPlayer>();
    player->setPosition(kStart);
    // The cast reaches the creature's setVocation with 9, while the next call sets the player's
    // own to 4. The script must read 4, so the two values have to differ.
    static_cast<Creature&>(*player).setVocation(9);
    player->setVocation(4);
    g_game.setLocalPlayer(player);

    // Booleans and nil pass through tostring, since a bare nil would leave a hole in the table.
    // Total money is the sum of resources 0 and 1: 100 + 25 = 125.
    run(R"(
        local p = g_game.getLocalPlayer()
        p:setHealth(50, 120)
        p:setSkill(1, 30, 40)
        p:setInventoryItem(2, Item.create(5))
        p:setResourceBalance(0, 100)
        p:setResourceBalance(1, 25)
        p:setMagicLevelBonuses({[3] = 7})
        trail = {p:getClassName(), tostring(p:isLocalPlayer()), p:getHealth(), p:getMaxHealth(), p:getSkillLevel(1),
                 p:getSkillLevelPercent(1), p:getSkillLevel(17), tostring(p:getInventoryItem(16)),
                 p:getInventoryItem(2):getId(), p:getInventoryCount(5, 0), tostring(p:hasEquippedItemId(5, 0)),
                 p:getTotalMoney(), p:getMagicLevelBonuses()[3], p:getVocation(),
                 tostring(p:hasSight({x = 107, y = 105, z = 7})), tostring(p:hasSight({x = 108, y = 100, z = 7}))}
    )");
    EXPECT_EQ(trail(), "LocalPlayer true 50 120 30 40 0 nil 5 1 true 125 7 4 true false")
        << "a skill and a slot past the end read as 0 and nil; the vocation is the player's own";
    // The item put in slot 2 by the script is also there for C++ callers.
    EXPECT_EQ(player->getInventoryItem(2)->getId(), 5u);
}

} // namespace
