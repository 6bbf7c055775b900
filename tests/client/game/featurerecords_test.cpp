// The forge's, the daily reward's, the imbuements' and the party analyzer's records as scripts receive them.
#include "client/game-objects/item.h"
#include "client/game/forgerecords.h"
#include "client/game/imbuementrecords.h"
#include "client/game/partyrecords.h"
#include "client/game/rewardrecords.h"
#include "client/things/thingtypemanager.h"
#include "recordtest.h"
#include "support/thingtypepeer.h"

#include <fmt/format.h>
#include <string>
#include <vector>

namespace {

using FeatureRecords = RecordTest;

// Both convergence dusts are set before the first check, yet their keys appear only after
// hasConvergence turns true. The flag alone decides, so a script must read it before using either
// value.
TEST_F(FeatureRecords, TheConvergenceDustIsThereOnlyWithConvergenceAndPricesArriveWhole)
{
    ForgeConfigData config;
    config.classPrices = {{1, {{1, 10'000'000'000u}, {2, 7}}}};
    config.fusionGrades = {{1, 2}};
    config.convergenceFusionPrices = {{3, 4}};
    config.convergenceTransferPrices = {{5, 6}};
    config.dustPercent = 75;
    config.dustToSliver = 20;
    config.sliverToCore = 50;
    config.dustPercentUpgrade = 30;
    config.maxDustLevel = 330;
    config.maxDustCap = 4600;
    config.normalDustFusion = 100;
    config.convergenceDustFusion = 130;
    config.normalDustTransfer = 101;
    config.convergenceDustTransfer = 160;
    config.fusionChanceBase = 51;
    config.fusionChanceImproved = 15;
    config.fusionReduceTierLoss = 52;
    // The expected text is cut where the two dust keys slot in. Keys are sorted, so
    // convergenceDustFusion and convergenceDustTransfer fall between classPrices and
    // convergenceFusionPrices. The first price, 10000000000, does not fit into 32 bits.
    const std::string classPrices = "classPrices=[[classId=1,tiers=[[price=10000000000,tier=1],[price=7,tier=2]]]],";
    const std::string rest = "convergenceFusionPrices=[[price=4,tier=3]],convergenceTransferPrices=[[price=6,tier=5]],"
                             "dustPercent=75,dustPercentUpgrade=30,dustToSliver=20,fusionChanceBase=51,"
                             "fusionChanceImproved=15,fusionGrades=[[exaltedCores=2,tier=1]],fusionReduceTierLoss=52,";
    const std::string dust =
        "maxDustCap=4600,maxDustLevel=330,normalDustFusion=100,normalDustTransfer=101,sliverToCore=50";
    EXPECT_EQ(received(1316, config), "onRecord([" + classPrices + rest + "hasConvergence=false," + dust + "])");
    config.hasConvergence = true;
    EXPECT_EQ(received(1316, config), "onRecord([" + classPrices +
                                          "convergenceDustFusion=130,convergenceDustTransfer=160," + rest +
                                          "hasConvergence=true," + dust + "])");
}

TEST_F(FeatureRecords, TheForgesItemsResultsAndHistoryKeepTheirNesting)
{
    ForgeOpenData open;
    open.fusionItems = {{100, 1, 2}};
    // The middle group is empty on purpose: it must stay as [] in its place, or the third group
    // would move to index 2. Each item is an id, a tier and a count.
    open.convergenceFusion = {{{101, 2, 1}, {102, 3, 1}}, {}, {{103, 0, 5}}};
    // One transfer with its two lists, donors first and receivers second: item 104 at tier 4 may
    // give to 105 or 106, both at tier 0.
    open.transfers = {{{{104, 4, 1}}, {{105, 0, 1}, {106, 0, 2}}}};
    open.dustLevel = 300;
    EXPECT_EQ(received(1530, open),
              "onRecord([convergenceFusion=[[[count=1,id=101,tier=2],[count=1,id=102,tier=3]],[],[[count=5,id=103,"
              "tier=0]]],convergenceTransfers=[],dustLevel=300,fusionItems=[[count=2,id=100,tier=1]],"
              "transfers=[[donors=[[count=1,id=104,tier=4]],receivers=[[count=1,id=105,tier=0],[count=2,id=106,"
              "tier=0]]]]])");
    // In order: action 2, convergence, success, the left item 100 at tier 1, the right item 200 at
    // tier 2, bonus 5 and core count 3.
    EXPECT_EQ(received(1530, ForgeResultData{2, true, false, 100, 1, 200, 2, 5, 3}),
              "onRecord([actionType=2,bonus=5,convergence=true,coreCount=3,leftItemId=100,leftTier=1,rightItemId=200,"
              "rightTier=2,success=false])");
    EXPECT_EQ(received(1530, std::vector<ForgeHistoryEntry>{{4000000000u, 1, "fused", 2}}),
              "onRecord([[actionType=1,bonus=2,createdAt=4000000000,description=fused]])");
}

// The free day has only selectable items and the premium day only a bundle. Both keys are there
// for each day, the unused one as an empty list.
TEST_F(FeatureRecords, ADailyRewardListsItsDaysWithTheirItemsAndBonuses)
{
    DailyRewardData reward;
    reward.days = 7;
    reward.freeRewards = {{1, 2, {{100, "apple", 4000000000u}}, {}}};
    reward.premiumRewards = {{2, 0, {}, {{1, 101, "potion", 3}}}};
    reward.bonuses = {{"bonus", 4}};
    reward.maxUnlockableDragons = 9;
    EXPECT_EQ(received(1310, reward),
              "onRecord([bonuses=[[id=4,name=bonus]],days=7,freeRewards=[[bundleItems=[],itemsToSelect=2,redeemMode=1,"
              "selectableItems=[[itemId=100,name=apple,weight=4000000000]]]],maxUnlockableDragons=9,"
              "premiumRewards=[[bundleItems=[[bundleType=1,count=3,itemId=101,name=potion]],itemsToSelect=0,"
              "redeemMode=2,selectableItems=[]]]])");
}

// Adds item types to the record fixture, for tests that create real items. The type manager starts
// after the base fixture and ends before it, so it exists only while the base is set up.
class ImbuementRecords : public RecordTest
{
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        g_things.init();
        ThingTypeManagerPeer::fill(ThingCategoryItem, 101);
    }
    void TearDown() override
    {
        g_things.terminate();
        RecordTest::TearDown();
    }
};

// The tier is set to 3 but no tier key is expected. The second source has a null item, so its
// table holds the description alone, and scripts read nil for the item.
TEST_F(ImbuementRecords, AnImbuementHidesItsTierAndAnEmptySourceItemIsNil)
{
    Imbuement imbuement{.id = 4000000000u,
                        .name = "Vampirism",
                        .description = "leech",
                        .group = "life",
                        .tier = 3,
                        .imageId = 7,
                        .duration = 72000,
                        .premiumOnly = true,
                        .sources = {{Item::create(100), "a fang"}, {nullptr, "nothing"}},
                        .cost = 15000,
                        .successRate = 90,
                        .protectionCost = 10000};
    EXPECT_EQ(received(1310, std::vector<Imbuement>{imbuement}),
              "onRecord([[cost=15000,description=leech,duration=72000,group=life,id=4000000000,imageId=7,"
              "name=Vampirism,premiumOnly=true,protectionCost=10000,sources=[[description=a fang,item=item100x0],"
              "[description=nothing]],successRate=90]])");
}

// Slots 2 and 0 are filled in that order and slot 1 not at all. In Lua they stand at 3 and 1 with
// a hole at 2, so a slot's position follows its index, not the order of filling, and scripts
// cannot rely on # to count them.
TEST_F(ImbuementRecords, TrackerSlotsStandAtTheirIndexPlusOne)
{
    ImbuementTrackerItem tracked{1, 3, Item::create(100), {}};
    tracked.slots[2] = {2, "Strike", 8, 3600, false};
    tracked.slots[0] = {0, "Vampirism", 7, 4000000000u, true};
    setGlobal("tracked", tracked);
    // A Lua function written as an expression, so it can be called on a slot inside eval. The
    // state is a boolean, which the .. operator cannot join without tostring.
    const char* slot = "(function(s) return s.id .. ' ' .. s.name .. ' ' .. s.iconId .. ' ' .. s.duration .. ' ' .. "
                       "tostring(s.state) end)";
    EXPECT_EQ(eval(fmt::format("{}(tracked.slots[1])", slot)), "0 Vampirism 7 4000000000 true");
    EXPECT_EQ(eval("tracked.slots[2]"), "nil");
    EXPECT_EQ(eval(fmt::format("{}(tracked.slots[3])", slot)), "2 Strike 8 3600 false");
    EXPECT_EQ(eval("tracked.slot .. ' ' .. tracked.totalSlots .. ' ' .. tracked.item:getId()"), "1 3 100");
    // Without an item or slots the item reads as nil, while slots is still a table: next would
    // raise an error on nil.
    tracked.item.reset();
    tracked.slots.clear();
    setGlobal("empty", tracked);
    EXPECT_EQ(eval("tostring(empty.item) .. ' ' .. tostring(next(empty.slots))"), "nil nil");
}

// The totals are loot, supply, damage and healing, from 5 to 8 thousand million. All exceed
// 4294967295, and no two are equal, so both a cut to 32 bits and a swapped key would show.
TEST_F(FeatureRecords, PartyTotalsAbove32BitsArriveWhole)
{
    EXPECT_EQ(received(1310, std::vector<PartyMemberData>{{4000000000u, 1, 5'000'000'000u, 6'000'000'000u,
                                                           7'000'000'000u, 8'000'000'000u}}),
              "onRecord([[damage=7000000000,healing=8000000000,highlight=1,loot=5000000000,memberID=4000000000,"
              "supply=6000000000]])");
    EXPECT_EQ(received(1310, PartyMemberName{7, "Knight"}), "onRecord([memberID=7,memberName=Knight])");
}

} // namespace
