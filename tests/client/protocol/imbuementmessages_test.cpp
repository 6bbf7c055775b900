// The imbuement windows, their closing and the imbuement tracker: the layout of each window type and of an
// imbuement under each client version, the tier byte of an item with tiers, what reaches g_game's scripts, and
// that a count the frame cannot hold ends the message at the reader's error.
#include "handlerrowstest.h"
#include "wirebytes.h"

#include <string>
#include <vector>

namespace {

using namespace wire;

// Item types of the readers' registry: a plain one, and one with an upgrade classification.
constexpr uint16_t kVial = 100;
constexpr uint16_t kTieredArmour = 300;

class ImbuementMessages : public HandlerRowsTest
{
protected:
    void SetUp() override
    {
        HandlerRowsTest::SetUp();
        ThingTypePeer(*g_things.getThingType(kTieredArmour, ThingCategoryItem)).classification(2);
        recordHandlers({"onOpenImbuementWindow", "onImbuementWindow", "onImbuementScroll", "onCloseImbuementWindow",
                        "onUpdateImbuementTracker"});
        // The list trail shows only a table's array part and its text keys: the tables keyed by slot number are
        // shown with their keys as "at<key>".
        run(R"(
            local function keyed(slots)
                local shown = {}
                for key, value in pairs(slots) do shown['at' .. key] = value end
                return shown
            end
            local window = g_game.onImbuementWindow
            g_game.onImbuementWindow = function(itemId, slotCount, active, imbuements, items)
                window(itemId, slotCount, keyed(active), imbuements, items)
            end
            local tracker = g_game.onUpdateImbuementTracker
            g_game.onUpdateImbuementTracker = function(entries)
                for _, entry in ipairs(entries) do entry.slots = keyed(entry.slots) end
                tracker(entries)
            end
        )");
    }
};

// An imbuement before client version 1510 (its group a text, with the premium flag, success rate and
// protection cost), with one source of three of the plain item; and as its table.
std::string oldImbuement(uint32_t id, const std::string& group)
{
    return u32(id) + str("Void") + str("leech") + str(group) + u16(7) + u32(72000) + u8(1) + u8(1) + u16(kVial) +
           str("vial") + u16(3) + u32(4000000000u) + u8(90) + u32(15000);
}
std::string oldImbuementTable(uint32_t id, const std::string& group)
{
    return "[cost=4000000000,description=leech,duration=72000,group=" + group + ",id=" + std::to_string(id) +
           ",imageId=7,name=Void,premiumOnly=true,protectionCost=15000,sources=[[description=vial,item=item100x3]],"
           "successRate=90]";
}
// From 1510: a tier byte in place of the group, no premium flag, success rate or protection cost; no sources.
std::string newImbuement(uint32_t id, uint8_t tier)
{
    return u32(id) + str("Strike") + str("crit") + u8(tier) + u16(8) + u32(3600) + u8(0) + u32(500);
}
std::string newImbuementTable(uint32_t id, const std::string& group)
{
    return "[cost=500,description=crit,duration=3600,group=" + group + ",id=" + std::to_string(id) +
           ",imageId=8,name=Strike,premiumOnly=false,protectionCost=0,sources=[],successRate=100]";
}
// The window's item list: a count of 32 bits, then id and count per item.
std::string items(const std::vector<std::pair<uint16_t, uint16_t>>& entries)
{
    std::string list = u32(static_cast<uint32_t>(entries.size()));
    for (const auto& [id, count] : entries)
        list += u16(id) + u16(count);
    return list;
}

TEST_F(ImbuementMessages, TheWindowReadsTheLayoutOfItsTypeAndVersion)
{
    const std::string noChoices = u16(0) + items({});
    expectRows({
        {"1509: always the window; slots active, inactive, active give keys 0 and 2",
         1509,
         {},
         u8(0xEB) + u16(kVial) + u8(3) + u8(1) + oldImbuement(1, "Basic") + u32(7) + u32(8) + u8(0) + u8(1) +
             oldImbuement(2, "Mine") + u32(4000000000u) + u32(0) + u16(1) + oldImbuement(3, "") +
             items({{kVial, 5}, {101, 65535}}),
         "onImbuementWindow(100 3 [at0=[" + oldImbuementTable(1, "Basic") + ",7,8],at2=[" +
             oldImbuementTable(2, "Mine") + ",4000000000,0]] [" + oldImbuementTable(3, "") +
             "] [item100x5,item101x65535])"},
        {"1509: a flag other than 1 is an inactive slot",
         1509,
         {},
         u8(0xEB) + u16(kVial) + u8(2) + u8(2) + u8(255) + noChoices,
         "onImbuementWindow(100 2 [] [] [])"},
        {"1098: an item with tiers carries its tier byte",
         1098,
         {},
         u8(0xEB) + u16(kTieredArmour) + u8(4) + u8(0) + noChoices,
         "onImbuementWindow(300 0 [] [] [])"},
        {"1510, type 1: the type and a dropped byte first; the tier byte still follows",
         1510,
         {},
         u8(0xEB) + u8(1) + u8(0xEE) + u16(kTieredArmour) + u8(4) + u8(1) + u8(1) + newImbuement(9, 1) + u32(1) +
             u32(2) + noChoices,
         "onImbuementWindow(300 1 [at0=[" + newImbuementTable(9, "Intricate") + ",1,2]] [] [])"},
        {"1510, type 0: an open request",
         1510,
         {},
         u8(0xEB) + u8(0) + u8(0xEE) + u16(kVial) + u32(4000000000u),
         "onOpenImbuementWindow(100 4000000000)"},
        {"1510, type 2: the scroll window",
         1510,
         {},
         u8(0xEB) + u8(2) + u8(0xEE) + u8(0xEE) + u8(0xEE) + u16(1) + newImbuement(4, 2) + items({{kVial, 1}}),
         "onImbuementScroll([" + newImbuementTable(4, "Powerful") + "] [item100x1])"},
        {"1510, type 3: nothing more", 1510, {}, u8(0xEB) + u8(3) + u8(0xEE), ""},
        {"closing", 1510, {}, u8(0xEC), "onCloseImbuementWindow()"},
    });
}

TEST_F(ImbuementMessages, FromClientVersion1510TheGroupIsTheTiersNameAndUnknownBeyondIt)
{
    std::string scroll = u8(0xEB) + u8(2) + u8(0) + u8(0) + u8(0) + u16(5);
    for (uint8_t tier = 0; tier <= 4; ++tier)
        scroll += newImbuement(tier, tier);
    expectRows({{"tiers 0 to 4",
                 1510,
                 {},
                 scroll + items({}),
                 "onImbuementScroll([" + newImbuementTable(0, "Basic") + "," + newImbuementTable(1, "Intricate") + "," +
                     newImbuementTable(2, "Powerful") + "," + newImbuementTable(3, "Unknown") + "," +
                     newImbuementTable(4, "Unknown") + "] [])"}});
}

TEST_F(ImbuementMessages, TheTrackerReadsTheFlaggedSlotsOfEachItem)
{
    expectRows({
        {"an item with slots active, free, active; one without slots reads no flags",
         1510,
         {},
         u8(0x5D) + u8(2) + u8(1) + u16(kVial) + u8(3) + u8(1) + str("fire") + u16(5) + u32(4000000000u) + u8(2) +
             u8(0) + u8(255) + str("ice") + u16(6) + u32(60) + u8(0) + u8(4) + u16(101) + u8(0),
         "onUpdateImbuementTracker([[item=item100x0,slot=1,slots=[at1=[duration=4000000000,iconId=5,id=0,name=fire,"
         "state=true],at3=[duration=60,iconId=6,id=2,name=ice,state=false]],totalSlots=3],"
         "[item=item101x0,slot=4,slots=[],totalSlots=0]])"},
        {"nothing tracked", 1510, {}, u8(0x5D) + u8(0), "onUpdateImbuementTracker([])"},
    });
    // The item must be one the client knows.
    const std::string log = expectRefused(1510, {}, u8(0x5D) + u8(1) + u8(1) + u16(0) + u8(0));
    EXPECT_NE(log.find("unable to create item with invalid id 0"), std::string::npos) << log;
}

TEST_F(ImbuementMessages, ACountBeyondTheFrameIsAnErrorWithoutAnAllocationOfItsSize)
{
    const std::string window = u8(0xEB) + u8(1) + u8(0) + u16(kVial);
    expectOverlong(
        1510, {},
        {
            {"active slots", window + u8(255) + u8(1) + newImbuement(1, 0) + u32(1) + u32(2)},
            {"imbuements", window + u8(0) + u16(65535) + newImbuement(1, 0)},
            {"items", window + u8(0) + u16(0) + u32(4294967295u) + u16(kVial) + u16(1)},
            {"sources", window + u8(0) + u16(1) + u32(1) + str("") + str("") + u8(1) + u16(8) + u32(0) + u8(255) +
                            u16(kVial) + str("") + u16(1)},
            {"scroll imbuements", u8(0xEB) + u8(2) + u8(0) + u8(0) + u8(0) + u16(65535) + newImbuement(1, 0)},
            {"tracked items", u8(0x5D) + u8(255) + u8(1) + u16(kVial) + u8(0)},
        });
}

} // namespace
