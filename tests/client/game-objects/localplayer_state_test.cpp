/*
 * Calls the local player's setters directly and checks what is stored and which script events come
 * out. Events are gathered in two ways: record names callbacks whose calls come back from calls()
 * as text, while tests that look at tables, items or the player inside a callback assign Lua
 * functions that append to the global trail. Each test makes its own player, so old values start
 * at 0. The step tests put a LockingPlayer on the map and clean the map after each case.
 */
#include "client/game-objects/container.h"
#include "client/game-objects/creaturetesting.h"
#include "client/game-objects/localplayer.h"
#include "framework/core/logger.h"
#include "support/logcapture.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Item looks of the player tests: a plain one, a stack and a helmet worn in slot 1.
namespace wares {
constexpr uint16_t kPlain = 10;
constexpr uint16_t kStack = 11;
constexpr uint16_t kHelmet = 12;
constexpr uint8_t kHelmetSlot = 1;
} // namespace wares

// A local player that writes down each walk lock and can be told the server walks it.
class LockingPlayer final : public LocalPlayer
{
public:
    // Writes the length down without calling LocalPlayer's version, so a lock asked for here never
    // takes hold and the tests can compare the requested milliseconds.
    void lockWalk(uint16_t millis) override { locks.push_back(millis); }
    void setServerWalking(bool walking) { m_serverWalking = walking; }
    // Adds only a position to the steps ahead, so a case can have a step ahead while walk() drives
    // the step that is shown.
    void preWalked(const Position& position) { m_preWalks.push_back(position); }

    std::vector<uint16_t> locks;
};

class LocalPlayerState : public CreatureTest
{
protected:
    void SetUp() override
    {
        CreatureTest::SetUp();
        g_lua.registerClass<LockingPlayer, LocalPlayer>();
        // The second argument is a count, not the last id: 12 + 1 gives ids 0 to 12, which keeps
        // the helmet in range.
        ThingTypeManagerPeer::fill(ThingCategoryItem, wares::kHelmet + 1, [](ThingTypePeer& peer, uint16_t id) {
            if (id == wares::kStack) peer.flags(thingFlagMask(ThingFlagAttrStackable));
            if (id == wares::kHelmet) peer.clothSlot(wares::kHelmetSlot);
        });
        game().clientVersion(1300).serverBeat(50);
    }

    static ItemPtr ware(uint16_t id, uint16_t count = 1, uint8_t tier = 0)
    {
        ItemPtr item = Item::create(id);
        item->setCount(count);
        item->setTier(tier);
        return item;
    }
};

// The events every setter of the player's state fires, one row each: each setter runs twice with the same
// values; only the first tells, except where the row says the repeat tells too.
TEST_F(LocalPlayerState, EachSetterTellsItsEventOnceUnlessItAlwaysTells)
{
    struct Row
    {
        const char* event;
        std::function<void(LocalPlayer&)> set;
        Calls first;
        Calls repeat;
    };
    // Where an event carries old values, a new player shows them as 0: setHealth(90, 100) gives
    // (90, 100, 0, 0). Blessings put the old value in the middle, (31, 0, 2). Serene and harmony
    // tell the repeat too, with the old value equal to the new one. The experience of 5000000000
    // and the states 0x4000000000, which is 274877906944, need more than 32 bits and must reach
    // Lua whole.
    const Row rows[] = {
        {"onHealthChange", [](LocalPlayer& p) { p.setHealth(90, 100); }, {"onHealthChange(90, 100, 0, 0)"}, {}},
        {"onFreeCapacityChange", [](LocalPlayer& p) { p.setFreeCapacity(400); }, {"onFreeCapacityChange(400, 0)"}, {}},
        {"onTotalCapacityChange", [](LocalPlayer& p) { p.setTotalCapacity(500); }, {"onTotalCapacityChange(500, 0)"}, {}},
        {"onBaseCapacityChange", [](LocalPlayer& p) { p.setBaseCapacity(450); }, {"onBaseCapacityChange(450)"}, {}},
        {"onExperienceChange", [](LocalPlayer& p) { p.setExperience(5000000000); },
         {"onExperienceChange(5000000000, 0)"}, {}},
        {"onLevelChange", [](LocalPlayer& p) { p.setLevel(8, 40); }, {"onLevelChange(8, 40, 0, 0)"}, {}},
        {"onManaChange", [](LocalPlayer& p) { p.setMana(30, 35); }, {"onManaChange(30, 35, 0, 0)"}, {}},
        {"onManaShieldChange", [](LocalPlayer& p) { p.setManaShield(5, 9); }, {"onManaShieldChange(5, 9, 0, 0)"}, {}},
        {"onMagicLevelChange", [](LocalPlayer& p) { p.setMagicLevel(3, 60); }, {"onMagicLevelChange(3, 60, 0, 0)"}, {}},
        {"onBaseMagicLevelChange", [](LocalPlayer& p) { p.setBaseMagicLevel(2); }, {"onBaseMagicLevelChange(2, 0)"}, {}},
        {"onSoulChange", [](LocalPlayer& p) { p.setSoul(100); }, {"onSoulChange(100, 0)"}, {}},
        {"onStaminaChange", [](LocalPlayer& p) { p.setStamina(2520); }, {"onStaminaChange(2520, 0)"}, {}},
        {"onRegenerationChange", [](LocalPlayer& p) { p.setRegenerationTime(12); }, {"onRegenerationChange(12, 0)"}, {}},
        {"onOfflineTrainingChange", [](LocalPlayer& p) { p.setOfflineTrainingTime(720); },
         {"onOfflineTrainingChange(720, 0)"}, {}},
        {"onSkillChange", [](LocalPlayer& p) { p.setSkill(16, 12, 50); }, {"onSkillChange(16, 12, 50, 0, 0)"}, {}},
        {"onBaseSkillChange", [](LocalPlayer& p) { p.setBaseSkill(2, 10); }, {"onBaseSkillChange(2, 10, 0)"}, {}},
        {"onStatesChange", [](LocalPlayer& p) { p.setStates(0x4000000000); }, {"onStatesChange(274877906944, 0)"}, {}},
        {"onBlessingsChange", [](LocalPlayer& p) { p.setBlessings(31, 2); }, {"onBlessingsChange(31, 0, 2)"}, {}},
        {"onPremiumChange", [](LocalPlayer& p) { p.setPremium(true); }, {"onPremiumChange(true)"}, {}},
        {"onSereneChange", [](LocalPlayer& p) { p.setSerene(true); }, {"onSereneChange(true, false)"},
         {"onSereneChange(true, true)"}},
        {"onHarmonyChange", [](LocalPlayer& p) { p.setHarmony(5); }, {"onHarmonyChange(5, 0)"}, {"onHarmonyChange(5, 5)"}},
        {"onExperienceRateChange", [](LocalPlayer& p) { p.setExperienceRate(4, 150); },
         {"onExperienceRateChange(4, 150)"}, {}},
        {"onAttackInfoChange", [](LocalPlayer& p) { p.setAttackInfo(55, 3); }, {"onAttackInfoChange(55, 3)"}, {}},
        {"onDefenseInfoChange", [](LocalPlayer& p) { p.setDefenseInfo(20, 15, 5, 0.25, 0.5, 3); },
         {"onDefenseInfoChange(20, 15, 5, 0.25, 0.5, 3)"}, {}},
        {"onConvertedDamageChange", [](LocalPlayer& p) { p.setConvertedDamage(0.75, 2); },
         {"onConvertedDamageChange(0.75, 2)"}, {}},
        {"onFlatDamageHealingChange", [](LocalPlayer& p) { p.setFlatDamageHealing(7); },
         {"onFlatDamageHealingChange(7)"}, {}},
        {"onForgeBonusesChange", [](LocalPlayer& p) { p.setForgeBonuses(0.5, 1.5, 2.5); },
         {"onForgeBonusesChange(0.5, 1.5, 2.5)"}, {}},
        {"onImbuementsChange", [](LocalPlayer& p) { p.setImbuements(1, 2, 3, 4, 5); },
         {"onImbuementsChange(1, 2, 3, 4, 5)"}, {}},
        {"onVocationChange", [](LocalPlayer& p) { p.setVocation(4); }, {"onVocationChange(4, 0)"}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.event);
        const auto player = std::make_shared<LocalPlayer>();
        // The death test below shows that setHealth goes by the percentage to tell whether the
        // player is dead; 100 keeps death out of the health row.
        player->setHealthPercent(100);
        record(*player, {row.event});
        row.set(*player);
        EXPECT_EQ(calls(), row.first);
        row.set(*player);
        // Reading calls() also empties the list, so this holds only what the second run told; for
        // harmony that is (5, 5) without the earlier (5, 0).
        EXPECT_EQ(calls(), row.repeat);
    }
}

TEST_F(LocalPlayerState, TheTableSettersTellTheWholeTableOnlyWhenItsContentsChange)
{
    const auto player = std::make_shared<LocalPlayer>();
    setGlobal("player", player);
    // pairs visits keys in no fixed order, so entries sorts them; otherwise 1=4,2=8 could also
    // come out as 2=8,1=4. Spells are summed up by the two lengths, new before old.
    run(R"(
        trail = {}
        local function entries(t)
            local keys = {}
            for k in pairs(t) do keys[#keys + 1] = k end
            table.sort(keys)
            local words = {}
            for _, k in ipairs(keys) do words[#words + 1] = k .. '=' .. tostring(t[k]) end
            return table.concat(words, ',')
        end
        player.onMagicLevelBonusesChange = function(_, t) trail[#trail + 1] = 'bonuses ' .. entries(t) end
        player.onCombatAbsorbValuesChange = function(_, t) trail[#trail + 1] = 'absorb ' .. entries(t) end
        player.onSpellsChange = function(_, new, old) trail[#trail + 1] = 'spells ' .. #new .. ' ' .. #old end
    )");
    // Each setter gets equal contents twice and then a change. An equal table built anew stays
    // silent, so contents are compared. A changed value (8 to 9), a changed key (3 to 4) and a
    // shorter list each tell.
    player->setMagicLevelBonuses({{1, 4}, {2, 8}});
    player->setMagicLevelBonuses({{1, 4}, {2, 8}});
    player->setMagicLevelBonuses({{1, 4}, {2, 9}});
    player->setCombatAbsorbValues({{3, 0.5}});
    player->setCombatAbsorbValues({{3, 0.5}});
    player->setCombatAbsorbValues({{4, 0.5}});
    player->setSpells({1, 2, 3});
    player->setSpells({1, 2, 3});
    player->setSpells({1, 2});
    EXPECT_EQ(trail(), "bonuses 1=4,2=8 bonuses 1=4,2=9 absorb 3=0.5 absorb 4=0.5 spells 3 0 spells 2 3");
    EXPECT_EQ(player->getMagicLevelBonuses().at(2), 9);
}

TEST_F(LocalPlayerState, TheSilentSettersStoreWithoutTelling)
{
    const auto player = std::make_shared<LocalPlayer>();
    record(*player, {"onKnownChange", "onSupplyStashAvailableChange", "onStoreExpBoostTimeChange",
                    "onInventoryCountCacheChange"});
    player->setKnown(true);
    player->setSupplyStashAvailable(true);
    player->setStoreExpBoostTime(3600);
    // The cache is keyed by id and tier. This player carries no items, so the 7 read below can
    // only come from the cache.
    player->setInventoryCountCache({{{wares::kPlain, 0}, 7}});
    EXPECT_EQ(calls(), Calls{});
    EXPECT_TRUE(player->isKnown());
    EXPECT_TRUE(player->isSupplyStashAvailable());
    EXPECT_EQ(player->getStoreExpBoostTime(), 3600);
    EXPECT_EQ(player->getInventoryCount(wares::kPlain, 0), 7u);

    record(*player, {"onTakeScreenshot", "onMultiOfflineTrainingDialog"});
    player->takeScreenshot(9);
    player->openMultiOfflineTrainingDialog();
    EXPECT_EQ(calls(), (Calls{"onTakeScreenshot(9)", "onMultiOfflineTrainingDialog()"}));
}

TEST_F(LocalPlayerState, AResourceBalanceIsToldToTheGameTwiceAndCountsTowardsTheMoney)
{
    const auto player = std::make_shared<LocalPlayer>();
    EXPECT_EQ(player->getTotalMoney(), 0u);
    recorder().recordGlobalField("g_game", "onResourcesBalanceChange");
    recorder().recordGlobalField("g_game", "onResourceBalance");
    player->setResourceBalance(0, 1500);
    player->setResourceBalance(0, 1500);
    player->setResourceBalance(1, 20);
    player->setResourceBalance(7, 0);
    // The two events order their arguments differently: the first gives new balance, old balance
    // and type, the second type and balance.
    EXPECT_EQ(calls(), (Calls{"g_game.onResourcesBalanceChange(1500, 0, 0)", "g_game.onResourceBalance(0, 1500)",
                              "g_game.onResourcesBalanceChange(20, 0, 1)", "g_game.onResourceBalance(1, 20)"}))
        << "an absent type counts as 0, so setting it to 0 tells nothing";
    EXPECT_EQ(player->getTotalMoney(), 1520u);
    EXPECT_EQ(player->getResourceBalance(9), 0u);
}

TEST_F(LocalPlayerState, DeathStopsAPreWalkedStepAndLocksWalkingForAQuarterSecond)
{
    struct Case
    {
        const char* what;
        uint8_t healthPercent;
        bool preWalked;
        bool repeated;
        std::vector<uint16_t> locks;
        bool stillWalking;
    };
    // Each row ends with setHealth(0, 100), so the percentage alone decides about death: at 1
    // nothing happens even with a health of 0. The lock of 250 comes with death either way, but
    // the walk is stopped only if a step is ahead. Storing unchanged values does neither.
    const Case cases[] = {
        {"dead with steps ahead", 0, true, false, {250}, false},
        {"dead without steps ahead keeps the server's step", 0, false, false, {250}, true},
        {"alive", 1, true, false, {}, true},
        {"dead, the stored values again", 0, true, true, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ground(kStart.translated(1, 0), 150);
        const auto player = placed<LockingPlayer>(kStart);
        player->setSpeed(220);
        // Storing 0 of 100 beforehand turns the later setHealth(0, 100) into a repeat. The locks
        // are cleared next, so that only the later call counts.
        if (c.repeated) player->setHealth(0, 100);
        player->locks.clear();
        player->walk(kStart, kStart.translated(1, 0));
        ASSERT_TRUE(player->isWalking());
        if (c.preWalked) player->preWalked(kStart.translated(1, 0));
        player->setHealthPercent(c.healthPercent);

        player->setHealth(0, 100);
        EXPECT_EQ(player->locks, c.locks);
        EXPECT_EQ(player->isWalking(), c.stillWalking);
        // A step under way holds its tile, which holds the walker.
        player->terminateWalk();
        g_map.clean();
        pump();
    }
}

TEST_F(LocalPlayerState, AServerWalkStateBringsTheStepUpToDateBeforeTheScriptsHear)
{
    struct Case
    {
        const char* what;
        uint64_t states;
        bool serverWalking;
        bool advanced;
    };
    // 0x21 holds the bit 0x20 together with another, so the bit has to be found by mask and not by
    // equality. 0x10 lacks it, and in the last row the server is not walking the player; both
    // leave the step as it was, yet the scripts still hear the states.
    const Case cases[] = {
        {"server walk bit while the server walks", 0x21, true, true},
        {"another bit", 0x10, true, false},
        {"the bit while the player walks itself", 0x20, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ground(kStart.translated(1, 0), 150);
        const auto player = placed<LockingPlayer>(kStart);
        player->setSpeed(220);
        player->walk(kStart, kStart.translated(1, 0));
        player->setServerWalking(c.serverWalking);
        // Taken before the clock moves. No dispatcher pass follows, so a higher count at the
        // comparison must come from setStates.
        const uint8_t before = player->getWalkedPixels();
        // Half the step passes without a dispatcher pass.
        clock().advance(350);
        setGlobal("player", std::static_pointer_cast<LocalPlayer>(player));
        // The callback asks the player for its states instead of using the event's arguments, so
        // the trail is right only if they are stored before the event fires.
        run("trail = {} player.onStatesChange = function(p) trail[1] = p:getStates() end");
        player->setStates(c.states);
        EXPECT_EQ(player->getWalkedPixels() > before, c.advanced);
        EXPECT_EQ(trail(), std::to_string(c.states));
        // The Lua global holds the player as well, so it is dropped before the next case makes
        // another one.
        run("player = nil");
        player->terminateWalk();
        g_map.clean();
        pump();
    }
}

TEST_F(LocalPlayerState, TheInventoryTellsEachChangeWithTheItemItReplaced)
{
    const auto player = std::make_shared<LocalPlayer>();
    setGlobal("player", player);
    // An entry reads slot:new<old. idOf turns a missing item into the word nil, because joining a
    // real nil to a string is an error in Lua.
    run(R"(
        trail = {}
        local function idOf(item) return item and item:getId() or 'nil' end
        player.onInventoryChange = function(_, slot, item, old)
            trail[#trail + 1] = slot .. ':' .. idOf(item) .. '<' .. idOf(old)
        end
    )");
    const ItemPtr first = ware(wares::kPlain);
    const ItemPtr second = ware(wares::kStack, 5);
    // Fills, repeats, swaps and empties slot 3. nullptr empties the slot, and the item that was
    // there is still handed to the scripts as the old one.
    player->setInventoryItem(3, first);
    player->setInventoryItem(3, first);
    player->setInventoryItem(3, second);
    player->setInventoryItem(3, nullptr);
    EXPECT_EQ(trail(), "3:10<nil 3:11<10 3:nil<11") << "the same item again tells nothing";
    EXPECT_EQ(player->getInventoryItem(3), nullptr);
}

TEST_F(LocalPlayerState, AnEquippedItemWithADurationDecaysWhereItIsWornWithTheFeature)
{
    struct Case
    {
        const char* what;
        bool feature;
        uint16_t id;
        uint8_t slot;
        uint32_t duration;
        bool decaying;
    };
    // Each row after the first takes away one condition: the feature, the item's own slot (1, not
    // 2) or a duration above 0. Decay starts only with all three.
    const Case cases[] = {
        {"worn in its slot", true, wares::kHelmet, wares::kHelmetSlot, 60, true},
        {"without the feature", false, wares::kHelmet, wares::kHelmetSlot, 60, false},
        {"in another slot", true, wares::kHelmet, 2, 60, false},
        {"without a duration", true, wares::kHelmet, wares::kHelmetSlot, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The feature belongs to g_game and not to the player made below, so both branches set it
        // outright and no case inherits it from the one before.
        if (c.feature) g_game.enableFeature(Mwk::GameEquippedItemDecay);
        else g_game.disableFeature(Mwk::GameEquippedItemDecay);
        const auto player = std::make_shared<LocalPlayer>();
        const ItemPtr item = ware(c.id);
        // The duration has to be set before the item is put on, because setInventoryItem is the
        // call expected to start the decay.
        item->setDurationTime(c.duration);
        player->setInventoryItem(c.slot, item);
        EXPECT_EQ(item->isDecaying(), c.decaying);
    }
}

TEST_F(LocalPlayerState, ASlotOrSkillPastTheEndIsRefusedAndReadsAsNothing)
{
    const auto player = std::make_shared<LocalPlayer>();
    // Set before recording starts, so this valid call does not put its own onSkillChange into the
    // list that must stay empty.
    player->setSkill(16, 80, 10);
    record(*player, {"onInventoryChange", "onSkillChange", "onBaseSkillChange"});
    // Refusals show up only in the log, so the calls run inside a capture. 16 is the first slot
    // too many and 17 the first skill too many; 200 and 255 lie far past the end. Reads out of
    // range give nullptr or 0.
    const std::string log = capturingLog([&] {
        player->setInventoryItem(16, ware(wares::kPlain));
        player->setSkill(17, 1, 1);
        player->setBaseSkill(200, 1);
        EXPECT_EQ(player->getInventoryItem(16), nullptr);
        EXPECT_EQ(player->getSkillLevel(17), 0);
        EXPECT_EQ(player->getSkillBaseLevel(17), 0);
        EXPECT_EQ(player->getSkillLevelPercent(255), 0);
    });
    EXPECT_EQ(calls(), Calls{});
    EXPECT_NE(log.find("invalid slot"), std::string::npos) << log;
    EXPECT_NE(log.find("invalid skill"), std::string::npos) << log;
    EXPECT_EQ(player->getSkillLevel(16), 80) << "the last skill is in range";
    EXPECT_EQ(player->getSkillLevelPercent(16), 10);
}

TEST_F(LocalPlayerState, TheInventoryCountComesFromTheCacheOrFromTheInventoryAndTheOpenContainers)
{
    const auto player = std::make_shared<LocalPlayer>();
    player->setInventoryItem(0, ware(wares::kStack, 20));
    player->setInventoryItem(1, ware(wares::kPlain));
    player->setInventoryItem(2, ware(wares::kStack, 7, 1));
    const auto backpack = std::make_shared<Container>();
    backpack->onAddItems({ware(wares::kStack, 30), ware(wares::kPlain), ware(wares::kPlain)});
    const auto bag = std::make_shared<Container>();
    bag->onAddItems({ware(wares::kStack, 50), ware(wares::kStack, 3, 1)});
    // The player finds open containers through g_game. The ids 0 and 4 leave a gap, so a count
    // that stopped at the first unused id would miss the bag.
    game().container(0, backpack).container(4, bag);

    struct Case
    {
        const char* what;
        uint16_t id;
        uint8_t tier;
        uint32_t count;
    };
    // Stacks of tier 0: 20 worn + 30 in the backpack + 50 in the bag = 100. Plain items: 1 worn +
    // 2 in the backpack = 3. Stacks of tier 1: 7 worn + 3 in the bag = 10.
    const Case counted[] = {
        {"stacks add their pieces", wares::kStack, 0, 100},
        {"other items count once", wares::kPlain, 0, 3},
        {"only the same tier", wares::kStack, 1, 10},
        {"none held", wares::kHelmet, 0, 0},
        {"item id 0", 0, 0, 0},
    };
    for (const Case& c : counted) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(player->getInventoryCount(c.id, c.tier), c.count);
    }

    // The cached 9 differs from the counted 100, so the answer gives away its source. The cached 4
    // for item id 0 is there to be ignored.
    player->setInventoryCountCache({{{wares::kStack, 0}, 9}, {{0, 0}, 4}});
    EXPECT_EQ(player->getInventoryCount(wares::kStack, 0), 9u) << "the cache answers";
    EXPECT_EQ(player->getInventoryCount(wares::kStack, 1), 10u) << "a pair the cache lacks is counted";
    EXPECT_EQ(player->getInventoryCount(0, 0), 0u) << "item id 0 even when cached";

    // Met by the stack of 7 in slot 2. Item id 0 means no item, so asking for it must not match an
    // empty slot.
    EXPECT_TRUE(player->hasEquippedItemId(wares::kStack, 1));
    EXPECT_FALSE(player->hasEquippedItemId(wares::kHelmet, 0));
    EXPECT_FALSE(player->hasEquippedItemId(0, 0));
}

TEST_F(LocalPlayerState, TheLevelPercentIsInHundredthsWithTheFeature)
{
    const auto player = std::make_shared<LocalPlayer>();
    player->setLevel(20, 4567);
    EXPECT_EQ(player->getLevelPercent(), 4567);
    // The feature acts on reading, not on storing: the same stored 4567 now gives 4567 / 100 = 45,
    // rounded down.
    game().features({Mwk::GameLevelPercentInHundredths});
    EXPECT_EQ(player->getLevelPercent(), 45);
}

TEST_F(LocalPlayerState, TheSightEndsOneSquareShortOfTheAwareWindowOnTheSameFloor)
{
    // The default window reaches 8 squares west and 6 north: sight reaches 7 and 5 each way.
    struct Case
    {
        Position position;
        bool seen;
    };
    // From 100, 100, 7 the two opposite corners 7 and 5 squares away are seen, while 8 east or 6
    // north is not. On another floor even the same x and y is out of sight.
    const Case cases[] = {
        {{107, 105, 7}, true}, {{93, 95, 7}, true},   {{108, 100, 7}, false},
        {{100, 94, 7}, false}, {{100, 100, 6}, false}, {{100, 100, 7}, true},
    };
    const auto player = std::make_shared<LocalPlayer>();
    player->setPosition(kStart);
    for (const Case& c : cases)
        EXPECT_EQ(player->hasSight(c.position), c.seen) << c.position.x << "," << c.position.y << "," << int(c.position.z);
}

TEST_F(LocalPlayerState, APlayersOwnVocationTellsMagesAndMonksApart)
{
    struct Case
    {
        uint8_t vocation;
        bool mage;
        bool monk;
    };
    // Mages are 3, 4, 13 and 14, monks 5 and 15, and the rest here are neither. One player takes
    // them all in turn, so nothing may linger from the vocation before.
    const Case cases[] = {{0, false, false}, {1, false, false}, {3, true, false},  {4, true, false},
                          {13, true, false}, {14, true, false}, {5, false, true},  {15, false, true},
                          {2, false, false}, {12, false, false}, {6, false, false}};
    const auto player = std::make_shared<Player>();
    for (const Case& c : cases) {
        player->setVocation(c.vocation);
        EXPECT_EQ(player->isMage(), c.mage) << int(c.vocation);
        EXPECT_EQ(player->isMonk(), c.monk) << int(c.vocation);
        EXPECT_EQ(player->getVocation(), c.vocation);
    }
    // The cast reaches Creature's own getVocation, whose value setVocation on the player leaves at
    // 0; code that holds only a Creature does not get the player's vocation this way.
    EXPECT_EQ(static_cast<Creature&>(*player).getVocation(), 0) << "the creature's own byte is another";
}

} // namespace
