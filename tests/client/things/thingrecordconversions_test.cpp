/*
 * Pushes client records into Lua globals and reads them back as text, which pins the key names,
 * the numbers and the keys left out of each table. setGlobal does the push, tableContents lists a
 * table's keys in alphabetical order, and eval gives the text of one expression. The outfit's keys
 * also depend on the game's features, so those tests set the features before they push.
 */
#include "client/game/game.h"
#include "client/game/luavaluecasts_game.h"
#include "framework/luaengine/luatesting.h"
#include "support/gamestatescope.h"

#include <vector>

namespace {

// Each of these adds its own keys to an outfit; kWingsAndAuras alone brings four: auras, effects,
// shaders and wings.
constexpr auto kMounts = static_cast<Mwk::GameFeature>(12);
constexpr auto kAddons = static_cast<Mwk::GameFeature>(44);
constexpr auto kWingsAndAuras = static_cast<Mwk::GameFeature>(118);
constexpr auto kFamiliars = static_cast<Mwk::GameFeature>(123);

class ThingRecordConversions : public LuaTest
{
protected:
    // Fills every optional part whatever the features are, so a key missing from the table was
    // left out by the conversion. Mount to aura run from 5 to 9, which makes a swap among them
    // visible.
    static Outfit lookOfADragon()
    {
        Outfit outfit;
        outfit.setCategory(ThingCategoryCreature);
        outfit.setId(34);
        outfit.setAuxId(2);
        outfit.setAddons(3);
        outfit.setHead(1);
        outfit.setBody(2);
        outfit.setLegs(3);
        outfit.setFeet(4);
        outfit.setMount(5);
        outfit.setFamiliar(6);
        outfit.setWings(7);
        outfit.setEffect(8);
        outfit.setAura(9);
        outfit.setShader("glow");
        return outfit;
    }
};

TEST_F(ThingRecordConversions, MarketDataAndNpcSales)
{
    // The vocation mask 0x12 arrives in Lua as the plain number 18.
    setGlobal("market", MarketData{"sword", 17, 20, 0x12, 3264, 3265});
    EXPECT_EQ(tableContents("market"),
              "category=17 name=sword requiredLevel=20 restrictVocation=18 showAs=3264 tradeAs=3265");

    // 4000000000 does not fit a signed 32-bit integer, so a signed conversion would turn it
    // negative.
    setGlobal("sales", std::vector<NPCData>{{"Nira", "Harbour", 50, 4000000000u, 3031, ""},
                                            {"Oskar", "Mill", 0, 12, 0, "gold token"}});
    EXPECT_EQ(eval("#sales"), "2");
    // An empty display name keeps its key, with empty text after the equals sign.
    EXPECT_EQ(tableContents("sales[1]"), "buyPrice=4000000000 currencyObjectTypeId=3031 currencyQuestFlagDisplayName= "
                                    "location=Harbour name=Nira salePrice=50");
    EXPECT_EQ(eval("sales[2].currencyQuestFlagDisplayName .. '/' .. sales[2].buyPrice"), "gold token/12");
}

// Which keys an outfit has depends on the features the game speaks at the moment of the push.
TEST_F(ThingRecordConversions, OutfitKeysFollowTheFeatures)
{
    struct Case
    {
        std::vector<Mwk::GameFeature> features;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {{}, "auxType=2 body=2 feet=4 head=1 legs=3 type=34"},
        {{kAddons}, "addons=3 auxType=2 body=2 feet=4 head=1 legs=3 type=34"},
        {{kMounts, kFamiliars}, "auxType=2 body=2 familiar=6 feet=4 head=1 legs=3 mount=5 type=34"},
        {{kWingsAndAuras}, "auras=9 auxType=2 body=2 effects=8 feet=4 head=1 legs=3 shaders=glow type=34 wings=7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        GameStateScope protocol;
        // All four go off first, so the case's own list alone decides which keys appear.
        for (Mwk::GameFeature feature : {kMounts, kAddons, kWingsAndAuras, kFamiliars})
            g_game.setFeature(feature, false);
        for (Mwk::GameFeature feature : c.features)
            g_game.enableFeature(feature);
        setGlobal("outfit", lookOfADragon());
        EXPECT_EQ(tableContents("outfit"), c.expected);
    }
}

TEST_F(ThingRecordConversions, RacesCarryTheirOutfitAsATable)
{
    GameStateScope protocol;
    protocol.features({kAddons});
    setGlobal("race", RaceType{4000000001u, "Dragon Lord", lookOfADragon(), true});
    EXPECT_EQ(eval("race.raceId .. ' ' .. race.name .. ' ' .. tostring(race.boss)"), "4000000001 Dragon Lord true");
    EXPECT_EQ(tableContents("race.outfit"), "addons=3 auxType=2 body=2 feet=4 head=1 legs=3 type=34");
    // A default race still carries an outfit table: id 0, empty name, false and type 0 join to
    // "0false0".
    setGlobal("plain", RaceType{});
    EXPECT_EQ(eval("plain.raceId .. plain.name .. tostring(plain.boss) .. plain.outfit.type"), "0false0");
}

TEST_F(ThingRecordConversions, HousesHaveAPositionOnlyWhenItIsValid)
{
    setGlobal("house", HouseType{12, "Harbour Lane 1", "by the sea", 500, 2, 36, true, false, "Port", {100, 200, 7}});
    // The position's own text is taken from the live value; its coordinates are compared
    // separately below.
    EXPECT_EQ(tableContents("house"), "beds=2 city=Port description=by the sea gh=true id=12 name=Harbour Lane 1 "
                                 "position=" +
                                     eval("house.position") + " rent=500 shop=false sqm=36");
    EXPECT_EQ(eval("house.position.x .. ',' .. house.position.y .. ',' .. house.position.z"), "100,200,7");
    // A default house has no valid position, so the key is absent and reads as nil, while id and
    // rent are still 0.
    setGlobal("unplaced", HouseType{});
    EXPECT_EQ(eval("unplaced.position"), "nil");
    EXPECT_EQ(eval("unplaced.id .. unplaced.name .. unplaced.rent"), "00");
}

} // namespace
