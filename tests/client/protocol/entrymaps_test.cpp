// The string-keyed maps of the task board's and the soul pit's entries, as Lua receives them: every key set
// whatever its value, numbers whole and unsigned, texts as decimal digits.
#include "client/protocol/entrymaps.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luaengine/luavaluecasts.h"
#include "support/scriptfixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Each test turns builder maps into Lua tables and compares them as one line of text. The Lua
// function describe, defined in SetUp for each test, writes that line, so a missing key, a surplus
// key, a wrong type and a wrong value all show up as a plain string difference.
class EntryMaps : public ScriptTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since run() works in the script environment. Lua's pairs
        // gives keys in no fixed order, hence the sort before joining. A value that is neither
        // number nor text keeps its type name as the kind, so a flag pushed as true reads
        // key=boolean:true and fails a row that expects key=n:1.
        ScriptTest::SetUp();
        // key=n:value for a number, key=s:value for a text, in key order.
        run(R"(
            function describe(map)
                local keys = {}
                for key in pairs(map) do table.insert(keys, key) end
                table.sort(keys)
                local parts = {}
                for _, key in ipairs(keys) do
                    local value = map[key]
                    local kind = type(value) == 'number' and 'n' or type(value) == 'string' and 's' or type(value)
                    table.insert(parts, key .. '=' .. kind .. ':' .. (type(value) == 'number' and
                                 string.format('%d', value) or tostring(value)))
                end
                return table.concat(parts, ' ')
            end
        )");
    }

    // A builder's map, made in the row, and the table Lua reads from it.
    struct BuilderRow
    {
        const char* builder;
        // Runs when expectTables reaches the row, so the builder is called under that row's trace.
        // The lambdas hold this, so the rows must not outlive the test.
        std::function<std::string()> lua;
        std::string table;
    };
    void expectTables(const std::vector<BuilderRow>& rows)
    {
        for (const BuilderRow& row : rows) {
            // Puts the builder's name into a failure message. The check below does not end the
            // test, so the rows after a failing builder still run.
            SCOPED_TRACE(row.builder);
            EXPECT_EQ(row.lua(), row.table);
        }
    }

    // The map as Lua sees it once the generic map pusher has made it a table.
    template <typename Map> std::string inLua(const Map& map)
    {
        // The pushed table becomes the global entry, which the next call overwrites; describe has
        // already made a string of it by then.
        luavalue_push(map);
        g_lua.setGlobal("entry");
        return eval("describe(entry)");
    }
};

// An entry made from {} has zero numbers and empty texts. A Lua table holds no key whose value is
// nil, so a builder that left a zero out would lose the key from the line. The shop offer and the
// soul pit entry expect s:0 where the other rows expect n:0, and an empty text ends right after
// the kind, as in title=s:.
TEST_F(EntryMaps, AnEntryOfZerosHasEveryKeyOfItsBuilder)
{
    const std::vector<BuilderRow> rows = {
        {"bountyStatusToMap", [this] { return inLua(bountyStatusToMap({})); },
         "claimDaily=n:0 difficulty=n:0 rerollPoints=n:0"},
        {"bountyTaskToMap", [this] { return inLua(bountyTaskToMap({})); },
         "currentKills=n:0 isActive=n:0 isCompleted=n:0 raceId=n:0 rarity=n:0 rewardPoints=n:0 rewardReroll=n:0 "
         "rewardXp=n:0 taskIndex=n:0 totalKills=n:0"},
        {"bountyUpgradeToMap", [this] { return inLua(bountyUpgradeToMap({})); },
         "currentValue=n:0 isActiveUpgrade=n:0 nextValue=n:0 upgradeCost=n:0"},
        {"bountyPreferredSlotToMap", [this] { return inLua(bountyPreferredSlotToMap({})); },
         "locked=n:0 preferred=n:0 price=n:0 slot=n:0 unwanted=n:0"},
        {"weeklyTaskProgressToMap", [this] { return inLua(weeklyTaskProgressToMap({})); },
         "completedDeliveryTasks=n:0 completedKillTasks=n:0 currentPlayerLevel=n:0 difficulty=n:0 extraSlot=n:0 "
         "maxDeliveryExperience=n:0 maxExperience=n:0 pointsEarned=n:0 remainingDays=n:0 resetTimestamp=n:0 "
         "soulsealsEarned=n:0 totalTaskSlots=n:0"},
        {"weeklyDeliveryTaskToMap", [this] { return inLua(weeklyDeliveryTaskToMap({})); },
         "claimed=n:0 current=n:0 itemId=n:0 slotIndex=n:0 state=n:0 total=n:0"},
        {"weeklyKillTaskToMap", [this] { return inLua(weeklyKillTaskToMap({})); },
         "current=n:0 raceId=n:0 state=n:0 total=n:0"},
        {"huntingTaskShopOfferToMap", [this] { return inLua(huntingTaskShopOfferToMap({})); },
         "bought=s:0 currentPurchases=s:0 description=s: id=s:0 itemId=s:0 lookAddons=s:0 lookType=s:0 "
         "maxPurchases=s:0 nextCost=s:0 offerType=s:0 price=s:0 title=s:"},
        {"soulPitEntryToMap", [this] { return inLua(soulPitEntryToMap({})); },
         "category=s:0 done=s:0 name=s: raceId=s:0 soulsealPoints=s:0"},
    };
    expectTables(rows);
}

// The braces fill an entry's fields in their own order, while the expected line is sorted by key.
// For instance {255, 254, 253} sets rerollPoints, claimDaily and difficulty, but the line starts
// with claimDaily=n:254. Values above 2147483647 would turn negative on their way through a signed
// 32-bit number: 4294967295 would read -1.
TEST_F(EntryMaps, EachFieldKeepsItsWholeUnsignedValueUnderItsOwnKey)
{
    // Every field at a wide value of its own, so that a field stored under another's key or cut to a narrower
    // width shows.
    const std::vector<BuilderRow> rows = {
        {"bountyStatusToMap",
         [this] {
             return inLua(bountyStatusToMap({255, 254, 253}));
         },
         "claimDaily=n:254 difficulty=n:253 rerollPoints=n:255"},
        {"bountyTaskToMap",
         [this] {
             // The last two fields, isActive and isCompleted, get 251 and 250 rather than 1 and 0,
             // so a builder that turned them into booleans, or into 1, would fail.
             return inLua(bountyTaskToMap({255, 65535, 65534, 65533, 4294967295u, 254, 253, 252, 251, 250}));
         },
         "currentKills=n:65534 isActive=n:251 isCompleted=n:250 raceId=n:65535 rarity=n:252 rewardPoints=n:254 "
         "rewardReroll=n:253 rewardXp=n:4294967295 taskIndex=n:255 totalKills=n:65533"},
        {"bountyUpgradeToMap",
         [this] {
             return inLua(bountyUpgradeToMap({65535, 65534, 65533, 255}));
         },
         "currentValue=n:65535 isActiveUpgrade=n:255 nextValue=n:65534 upgradeCost=n:65533"},
        {"bountyPreferredSlotToMap",
         [this] {
             return inLua(bountyPreferredSlotToMap({255, 254, 65535, 65534, 4294967295u}));
         },
         "locked=n:254 preferred=n:65535 price=n:4294967295 slot=n:255 unwanted=n:65534"},
        {"weeklyTaskProgressToMap",
         [this] {
             // Apart from the level's 65535, the narrow fields count up from 1 to 6 and the wide
             // ones down from 4294967295. Lookalike neighbours, such as maxExperience and
             // maxDeliveryExperience or the two completed counts, therefore cannot be swapped
             // unseen.
             return inLua(weeklyTaskProgressToMap(
                 {1, 65535, 2, 3, 4294967295u, 4294967294u, 4, 5, 4294967293u, 4294967292u, 6, 4294967291u}));
         },
         "completedDeliveryTasks=n:5 completedKillTasks=n:4 currentPlayerLevel=n:65535 difficulty=n:1 "
         "extraSlot=n:6 maxDeliveryExperience=n:4294967294 maxExperience=n:4294967295 pointsEarned=n:4294967293 "
         "remainingDays=n:2 resetTimestamp=n:4294967291 soulsealsEarned=n:4294967292 totalTaskSlots=n:3"},
        {"weeklyDeliveryTaskToMap",
         [this] {
             return inLua(weeklyDeliveryTaskToMap({255, 65535, 4294967295u, 4294967294u, 254, 253}));
         },
         "claimed=n:254 current=n:4294967295 itemId=n:65535 slotIndex=n:255 state=n:253 total=n:4294967294"},
        {"weeklyKillTaskToMap",
         [this] {
             return inLua(weeklyKillTaskToMap({65535, 4294967295u, 4294967294u, 7}));
         },
         "current=n:4294967295 raceId=n:65535 state=n:7 total=n:4294967294"},
        {"huntingTaskShopOfferToMap",
         [this] {
             // The offer's numbers come out as decimal texts, even bought=s:1. The empty title
             // must keep its key, and the description carries spaces and a comma to show that it
             // passes unchanged; describe does not escape them, as whole lines are compared.
             return inLua(huntingTaskShopOfferToMap({255, 4, "", "Two hunts, one reward", 4000000000u, 1, 4294967295u,
                                                     254, 4294967294u, 65535, 65534, 7}));
         },
         "bought=s:1 currentPurchases=s:65534 description=s:Two hunts, one reward id=s:255 itemId=s:4294967294 "
         "lookAddons=s:254 lookType=s:4294967295 maxPurchases=s:65535 nextCost=s:7 offerType=s:4 price=s:4000000000 "
         "title=s:"},
        {"soulPitEntryToMap",
         [this] {
             return inLua(soulPitEntryToMap({"Dragon Lord", 65535, 65534, 255, 1}));
         },
         "category=s:255 done=s:1 name=s:Dragon Lord raceId=s:65535 soulsealPoints=s:65534"},
    };
    expectTables(rows);
}

} // namespace
