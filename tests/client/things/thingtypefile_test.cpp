/*
 * Checks how a thing-type file is read for different client versions and features. Each test
 * describes things in memory, lets DatWriter turn them into bytes, loads those through g_things
 * and looks at the resulting types or the log. Many tests put a second thing with a known sprite
 * behind the one under test: a reader that takes one byte too many or too few misplaces everything
 * after it, and that sprite comes out wrong. Items are numbered from 100, creatures and effects
 * from 1. The game version, its features and the loaded types are global, so the fixture sets and
 * resets them around each test.
 */
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/things/thingtype.h"
#include "client/things/thingtypefile.h"
#include "client/things/thingtypemanager.h"
#include "support/datwriter.h"
#include "support/scriptfixture.h"
#include "support/thingtypepeer.h"

#include <algorithm>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The first three change the bytes in the file, so they go to both the game and the writer. The
// sign of a displacement changes only how the same bytes are read, so the writer is not told of
// it.
struct Switches
{
    bool spriteIds32{false};
    bool animators{false};
    bool frameGroups{false};
    bool signedDisplacement{false};
};

// A thing-type file of one version, written by the generator and read by the loader through the work
// directory, with the game switched to that version and those features first.
class ThingTypeFileTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        g_gameConfig.setLastSupportedVersion(1400);
        g_things.init();
    }
    void TearDown() override
    {
        // The types are ended and the file forgotten while the scripts are still up. The version
        // goes back to 0 so that the next test does not inherit this one's.
        g_things.terminate();
        ThingTypeManagerPeer::forgetDatFile();
        g_game.setClientVersion(0);
        ScriptTest::TearDown();
    }

    bool load(uint16_t version, Switches switches, const DatFile& dat)
    {
        // The version is set first and the features after it, so the switches have the last word
        // whatever the version brings with it.
        g_game.setClientVersion(version);
        g_game.setFeature(Mwk::GameSpriteIds32Bit, switches.spriteIds32);
        g_game.setFeature(Mwk::GameThingAnimators, switches.animators);
        g_game.setFeature(Mwk::GameCreatureFrameGroups, switches.frameGroups);
        g_game.setFeature(Mwk::GameSignedDisplacement, switches.signedDisplacement);
        // The writer gets the same version and layout switches as the game. If they differed, the
        // reader would lose its place in the file and the test would fail for the wrong reason.
        const DatWriter writer(version, {switches.spriteIds32, switches.animators, switches.frameGroups});
        file("things/assets.dat", writer.write(dat));
        bool loaded = false;
        // The path is given without its extension, which the loader adds. The log is replaced on
        // each call, so m_log describes the latest load only.
        m_log = logOf([&] { loaded = g_things.loadDat("/things/assets"); });
        return loaded;
    }

    // The first entry becomes item 100, the next 101, and so on.
    static DatFile items(std::vector<DatThing> things)
    {
        DatFile dat;
        dat.things[ThingCategoryItem] = std::move(things);
        return dat;
    }
    // One group of one cell, with a sprite id that tests use to recognise the thing after loading.
    static DatThing single(std::vector<DatAttribute> attributes, uint32_t sprite = 1)
    {
        DatThing thing;
        thing.attributes = std::move(attributes);
        thing.groups.front().sprites = {sprite};
        return thing;
    }
    static const ThingType& item(uint16_t id) { return *g_things.getThingType(id, ThingCategoryItem); }
    // The result is in ascending order, so expected lists must be written in that order too.
    static std::vector<int> attributesOf(const ThingType& type)
    {
        std::vector<int> set;
        for (int attr = 0; attr < 255; ++attr)
            if (type.hasAttribute(static_cast<ThingAttr>(attr))) set.push_back(attr);
        return set;
    }

    std::string m_log;
};

// One raw attribute byte with the payload that follows it, and what the loaded type must show: the
// exact set of attributes and, where the payload holds a value, that value.
struct TranslationCase
{
    uint16_t version;
    uint8_t raw;
    std::string payload;
    std::vector<int> attributes;
    // Called with the loaded type. A pointer to a getter fits as well, because std::function
    // invokes it on its argument.
    std::function<int(const ThingType&)> read;
    int expected;
};

TEST_F(ThingTypeFileTest, RawAttributeBytesAreTranslatedByTheClientVersion)
{
    // For rows whose attribute carries no value to look at.
    const auto none = [](const ThingType&) { return 0; };
    // The same byte means different things by version, and some bytes, such as 16 at version 1000
    // and 8 at version 800, set no attribute but must still be passed over. In the light row the
    // values 0x0107 and 0x0209 keep only their low bytes, so intensity 7 and colour 9 are packed
    // as 7 * 1000 + 9 = 7009.
    const std::vector<TranslationCase> cases = {
        {1000, 16, "", {}, none, 0},
        {1000, 17, "", {ThingAttrPickupable}, none, 0},
        {800, 8, "", {}, none, 0},
        {800, 9, DatAttribute::u16(0, 77).payload, {ThingAttrWritable}, &ThingType::getMaxTextLength, 77},
        {750, 5, "", {ThingAttrMultiUse}, none, 0},
        {750, 6, "", {ThingAttrForceUse}, none, 0},
        {750,
         16,
         DatAttribute::u16Pair(0, 0x0107, 0x0209).payload,
         {ThingAttrLight},
         [](const ThingType& type) { return type.getLight().intensity * 1000 + type.getLight().color; },
         7009},
        {760, 23, "", {ThingAttrFloorChange}, none, 0},
    };
    for (const TranslationCase& row : cases) {
        SCOPED_TRACE(testing::Message() << "version " << row.version << ", raw " << int(row.raw));
        g_things.init();
        // The second item shows that the first one's payload was read to its end.
        ASSERT_TRUE(
            load(row.version, {}, items({single({DatAttribute::rawByte(row.raw, row.payload)}), single({}, 4242)})))
            << m_log;
        // The whole set is compared, so an attribute set by mistake fails the row as much as a
        // missing one.
        EXPECT_EQ(attributesOf(item(100)), row.attributes);
        EXPECT_EQ(row.read(item(100)), row.expected);
        EXPECT_EQ(item(101).getSprites(), std::vector<uint32_t>{4242});
    }
}

// Goes through every attribute value below 255 for each version, so a change to either translation
// that is not mirrored in the other shows up here.
TEST_F(ThingTypeFileTest, TheGeneratorsTranslationIsTheReadersInverse)
{
    for (const uint16_t version : {740, 750, 760, 800, 860, 1000, 1098}) {
        const DatWriter writer(version, {});
        for (int attr = 0; attr < 255; ++attr) {
            uint8_t raw = 0;
            try {
                raw = writer.rawAttribute(static_cast<uint8_t>(attr));
            } catch (const std::invalid_argument&) {
                // The writer throws for an attribute that has no byte in this version, so there is
                // nothing to translate back.
                continue;
            }
            EXPECT_EQ(translateDatAttribute(raw, version), std::optional<ThingAttr>(static_cast<ThingAttr>(attr)))
                << "version " << version << ", attribute " << attr;
        }
    }
}

// Some fields keep only the low byte of the 16-bit value in the file: elevation 0x0110 becomes
// 0x10, minimap colour 0x0133 becomes 0x33, and lens help 1112 becomes 88. The market's item ids,
// 2001 and 2002, must arrive whole.
TEST_F(ThingTypeFileTest, PayloadsReachTheirFields)
{
    const DatThing thing =
        single({DatAttribute::u16(ThingAttrGround, 150), DatAttribute::u16(ThingAttrElevation, 0x0110),
                DatAttribute::u16(ThingAttrMinimapColor, 0x0133), DatAttribute::u16(ThingAttrLensHelp, 1112),
                DatAttribute::u16(ThingAttrCloth, 8), DatAttribute::u16(ThingAttrDefaultAction, 3),
                DatAttribute::market(0x0105, 2001, 2002, "Short sword", 0x0006, 20)});
    ASSERT_TRUE(load(1098, {}, items({thing}))) << m_log;
    const ThingType& type = item(100);
    EXPECT_EQ(type.getGroundSpeed(), 150);
    EXPECT_EQ(type.getElevation(), 0x10);
    EXPECT_EQ(type.getMinimapColor(), 0x33);
    EXPECT_EQ(type.getLensHelp(), 1112 & 0xFF);
    EXPECT_EQ(type.getClothSlot(), 8);
    EXPECT_EQ(type.getDefaultAction(), 3);
    const MarketData& market = type.getMarketData();
    EXPECT_EQ(market.category, 5);
    EXPECT_EQ(market.tradeAs, 2001);
    EXPECT_EQ(market.showAs, 2002);
    EXPECT_EQ(market.name, "Short sword");
    EXPECT_EQ(market.restrictVocation, 6);
    EXPECT_EQ(market.requiredLevel, 20);
    // Also shows that no payload was mistaken for a further attribute.
    EXPECT_EQ(attributesOf(type),
              (std::vector<int>{ThingAttrGround, ThingAttrElevation, ThingAttrMinimapColor, ThingAttrLensHelp,
                                ThingAttrCloth, ThingAttrMarket, ThingAttrDefaultAction}));
}

struct DisplacementCase
{
    uint16_t version;
    bool signedDisplacement;
    std::string payload;
    Point expected;
};

// At version 750 the attribute has no payload and the displacement is fixed at (8, 8). At 760 two
// 16-bit values follow, and the same bytes 0xFFFF read as 65535 or as -1 depending on the feature.
TEST_F(ThingTypeFileTest, DisplacementFollowsVersionAndSign)
{
    const std::string minusOne = DatAttribute::u16Pair(0, 0xFFFF, 3).payload;
    const std::vector<DisplacementCase> cases = {
        {750, false, "", {8, 8}},
        {760, false, minusOne, {0xFFFF, 3}},
        {760, true, minusOne, {-1, 3}},
    };
    for (const DisplacementCase& row : cases) {
        SCOPED_TRACE(testing::Message() << "version " << row.version << ", signed " << row.signedDisplacement);
        g_things.init();
        Switches switches;
        switches.signedDisplacement = row.signedDisplacement;
        ASSERT_TRUE(
            load(row.version, switches,
                 items({single({DatAttribute::rawByte(DatWriter(row.version, {}).rawAttribute(24), row.payload)}),
                        single({}, 4242)})))
            << m_log;
        EXPECT_TRUE(item(100).hasDisplacement());
        EXPECT_EQ(item(100).getDisplacement(), row.expected);
        EXPECT_EQ(item(101).getSprites(), std::vector<uint32_t>{4242});
    }
}

TEST_F(ThingTypeFileTest, AnAttributeListEndsAtTheLatestWithItsTwoHundredFiftyFifthEntry)
{
    // 254 flags and the end mark make 255 entries, the longest list that is accepted.
    DatThing longest = single(std::vector<DatAttribute>(254, DatAttribute::flag(ThingAttrGroundBorder)));
    ASSERT_TRUE(load(1098, {}, items({longest}))) << m_log;

    DatThing endless = single(std::vector<DatAttribute>(255, DatAttribute::flag(ThingAttrGroundBorder)));
    // No end mark is written, so the 255th entry is another flag and the reader has to give up
    // there. The log then names the item, the count and the last attribute seen.
    endless.terminated = false;
    EXPECT_FALSE(load(1098, {}, items({endless})));
    EXPECT_THAT(m_log, testing::HasSubstr("ERROR: Failed to read dat '/things/assets.dat': corrupt data (id: 100, "
                                          "category: 0, count: 255, lastAttr: 1)'"));
    EXPECT_FALSE(g_things.isDatLoaded());
}

// The large item must report its exact size of 64. The single cell has no such byte in the file,
// so its real size stays 0; reading one anyway would shift its sprite id.
TEST_F(ThingTypeFileTest, OnlyAGroupLargerThanOneCellCarriesItsExactSize)
{
    DatThing large = single({});
    large.groups.front() = {.width = 2, .height = 2, .exactSize = 64, .sprites = {1, 2, 3, 4}};
    ASSERT_TRUE(load(1098, {}, items({large, single({}, 4242)}))) << m_log;
    EXPECT_EQ(item(100).getRealSize(), 64);
    EXPECT_EQ(item(100).getSize(), Size(2, 2));
    EXPECT_EQ(item(101).getRealSize(), 0);
    EXPECT_EQ(item(101).getSprites(), std::vector<uint32_t>{4242});
}

struct AnimatorCase
{
    bool frameGroups;
    uint8_t groupType;
    int idlePhases;
    // Compared with getAnimationPhases, which is 2 in each row, even when the only group is the
    // idle one.
    int movingPhases;
};

// What separates the rows is the idle count: a group of type 1 leaves it at 0 when frame groups
// are on, while with them off the written type has no effect.
TEST_F(ThingTypeFileTest, AGroupsTypeDecidesWhichAnimatorItFills)
{
    // Without frame groups a creature has one group of type 0: its animator is the idle one.
    const std::vector<AnimatorCase> cases = {{false, 1, 2, 2}, {true, 0, 2, 2}, {true, 1, 0, 2}};
    for (const AnimatorCase& row : cases) {
        SCOPED_TRACE(testing::Message() << "frame groups " << row.frameGroups << ", type " << int(row.groupType));
        g_things.init();
        DatThing creature;
        creature.groups.front() = {.type = row.groupType, .phases = 2};
        DatFile dat;
        dat.things[ThingCategoryCreature] = {creature};
        ASSERT_TRUE(load(1098, {.animators = true, .frameGroups = row.frameGroups}, dat)) << m_log;
        const ThingType& type = *g_things.getThingType(1, ThingCategoryCreature);
        EXPECT_EQ(type.getIdleAnimationPhases(), row.idlePhases);
        EXPECT_EQ(type.getAnimationPhases(), row.movingPhases);
    }
}

// The single cell is widened to 2 × 2 by filling the added cells with sprite 0, so 11 becomes 11,
// 0, 0, 0. The second group adds 4 cells times 2 phases, giving 12 sprites. One idle and two
// moving phases make 3 textures.
TEST_F(ThingTypeFileTest, GroupsOfMixedSizesShareTheLargestSize)
{
    DatThing creature;
    creature.groups = {{.type = 0, .sprites = {11}},
                       {.type = 1, .width = 2, .height = 2, .phases = 2, .sprites = {21, 22, 23, 24, 25, 26, 27, 28}}};
    DatFile dat;
    dat.things[ThingCategoryCreature] = {creature};
    ASSERT_TRUE(load(1098, {.frameGroups = true}, dat)) << m_log;
    const ThingType& type = *g_things.getThingType(1, ThingCategoryCreature);
    EXPECT_EQ(type.getSize(), Size(2, 2));
    EXPECT_EQ(type.getSprites(), (std::vector<uint32_t>{11, 0, 0, 0, 21, 22, 23, 24, 25, 26, 27, 28}));
    EXPECT_EQ(type.getTextures().size(), 3u);
}

TEST_F(ThingTypeFileTest, SpreadingGroupsSkipsEmptyOnesAndKeepsTheSpriteLimit)
{
    DatThing creature;
    // A group of 0 × 0 cells has no sprites to spread, so only the 9 of the second group may
    // remain.
    creature.groups = {{.type = 0, .width = 0, .height = 0}, {.type = 1, .sprites = {9}}};
    DatFile dat;
    dat.things[ThingCategoryCreature] = {creature};
    ASSERT_TRUE(load(1098, {.frameGroups = true}, dat)) << m_log;
    EXPECT_EQ(g_things.getThingType(1, ThingCategoryCreature)->getSprites(), std::vector<uint32_t>{9});

    // 1,024 single cells spread to 2 × 2 make 4,096 sprites, and the larger group's 512 go past the limit.
    creature.groups = {{.type = 0, .layers = 2, .patternX = 4, .patternY = 4, .patternZ = 4, .phases = 8},
                       {.type = 1, .width = 2, .height = 2, .layers = 2, .patternX = 4, .patternY = 4, .patternZ = 4}};
    dat.things[ThingCategoryCreature] = {creature};
    // As written, the groups hold 1,024 + 512 = 1,536 sprites, well below the limit. The load must
    // fail because the limit is applied to the spread total, 4,096 + 512 = 4,608.
    EXPECT_FALSE(load(1098, {.frameGroups = true}, dat));
    EXPECT_THAT(m_log, testing::HasSubstr("a thing type has more than 4096 sprites"));
}

// A creature without groups is a valid type with nothing to show, not a null one. The creature
// behind it has the default sprite 1, which proves that reading went on at the right place.
TEST_F(ThingTypeFileTest, ACreatureMayListNoFrameGroup)
{
    DatThing empty;
    empty.groups.clear();
    DatFile dat;
    dat.things[ThingCategoryCreature] = {empty, DatThing{}};
    ASSERT_TRUE(load(1098, {.frameGroups = true}, dat)) << m_log;
    const ThingType& type = *g_things.getThingType(1, ThingCategoryCreature);
    EXPECT_FALSE(type.isNull());
    EXPECT_TRUE(type.getSprites().empty());
    EXPECT_EQ(type.getAnimationPhases(), 0);
    EXPECT_EQ(g_things.getThingType(2, ThingCategoryCreature)->getSprites(), std::vector<uint32_t>{1});
}

TEST_F(ThingTypeFileTest, ThirtyTwoBitSpriteIdsAndTheSpriteLimit)
{
    // 70000 does not fit in 16 bits, where it would come out as 4464.
    ASSERT_TRUE(load(1098, {.spriteIds32 = true}, items({single({}, 70000)}))) << m_log;
    EXPECT_EQ(item(100).getSprites(), std::vector<uint32_t>{70000});

    // 2 × 2 cells, 2 layers, 4 × 4 × 4 patterns: 512 sprites a phase.
    DatThing largest = single({});
    largest.groups.front() = {.width = 2,
                              .height = 2,
                              .exactSize = 64,
                              .layers = 2,
                              .patternX = 4,
                              .patternY = 4,
                              .patternZ = 4,
                              .phases = 8};
    // 512 sprites times 8 phases is exactly 4,096, which is still allowed.
    ASSERT_TRUE(load(1098, {}, items({largest}))) << m_log;
    EXPECT_EQ(item(100).getSprites().size(), 4096u);

    DatThing huge = largest;
    // A ninth phase makes 4,608, the first whole phase past the limit.
    huge.groups.front().phases = 9;
    EXPECT_FALSE(load(1098, {}, items({huge})));
    EXPECT_THAT(m_log, testing::HasSubstr("a thing type has more than 4096 sprites"));
}

// The count in the file is the highest id, not the number of items. A count of 99 therefore means
// no items, and the list holds only null types for ids 0 to 99. The effect, read after the items,
// shows that no item bytes were consumed.
TEST_F(ThingTypeFileTest, ItemIdsRunFromOneHundredToTheCount)
{
    DatFile dat = items({});
    dat.counts[ThingCategoryItem] = 99;
    dat.things[ThingCategoryEffect] = {single({}, 7)};
    ASSERT_TRUE(load(1098, {}, dat)) << m_log;
    const ThingTypeList& loaded = g_things.getThingTypes(ThingCategoryItem);
    EXPECT_EQ(loaded.size(), 100u);
    EXPECT_TRUE(std::all_of(loaded.begin(), loaded.end(), [](const ThingTypePtr& type) { return type->isNull(); }));
    EXPECT_EQ(g_things.getThingType(1, ThingCategoryEffect)->getSprites(), std::vector<uint32_t>{7});
}

// Ids 100 to 65535 are 65,436 items, and the list has 65,536 places. A 16-bit counter would wrap
// to 0 after the last id, so a loop using one would not end.
TEST_F(ThingTypeFileTest, TheHighestItemCountLoadsEveryItem)
{
    std::vector<DatThing> all(65535 - 99, single({}));
    all.back() = single({}, 4242);
    ASSERT_TRUE(load(1098, {}, items(all))) << m_log;
    EXPECT_EQ(g_things.getThingTypes(ThingCategoryItem).size(), 65536u);
    EXPECT_EQ(item(65535).getId(), 65535);
    EXPECT_EQ(item(65535).getSprites(), std::vector<uint32_t>{4242});
}

TEST_F(ThingTypeFileTest, ACutFileKeepsWhatWasReadAndSaysWhy)
{
    DatFile dat = items({single({}, 1), single({}, 2)});
    // The count promises items 100 to 102 but only two are written, so the file ends where the
    // third should start.
    dat.counts[ThingCategoryItem] = 102;
    EXPECT_FALSE(load(1098, {}, dat));
    EXPECT_THAT(m_log, testing::HasSubstr("ERROR: Failed to read dat '/things/assets.dat': "));
    EXPECT_FALSE(g_things.isDatLoaded());
    // The failed load reports no loaded file, yet the items read before the cut stay available,
    // and the one that was cut off remains null.
    EXPECT_EQ(item(100).getSprites(), std::vector<uint32_t>{1});
    EXPECT_EQ(item(101).getSprites(), std::vector<uint32_t>{2});
    EXPECT_TRUE(g_things.getThingTypes(ThingCategoryItem)[102]->isNull());
}

TEST_F(ThingTypeFileTest, ALoadKeepsTheSignatureAndTellsScripts)
{
    // The script side is a stub that records the path it is called with. It must exist before the
    // load, which is when the callback runs.
    run("g_things = {onLoadDat = function(path) loadedPath = path end}");
    DatFile dat = items({single({})});
    dat.signature = 0x5A5A1234;
    ASSERT_TRUE(load(1098, {}, dat)) << m_log;
    EXPECT_TRUE(g_things.isDatLoaded());
    EXPECT_EQ(g_things.getDatSignature(), 0x5A5A1234u);
    // The content revision is the low 16 bits of the signature: 0x5A5A1234 gives 0x1234.
    EXPECT_EQ(g_things.getContentRevision(), 0x1234);
    EXPECT_EQ(eval("loadedPath"), "/things/assets.dat");

    // Called directly, since the load helper would write the file first. A failed load must clear
    // the signature, so the one from the earlier file is not taken for current.
    EXPECT_FALSE(g_things.loadDat("/things/missing"));
    EXPECT_EQ(g_things.getDatSignature(), 0u);
}

} // namespace
