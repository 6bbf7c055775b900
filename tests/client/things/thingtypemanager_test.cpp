/*
 * Checks the registry of thing types from C++: lookup by id, filters by attribute, cyclopedia type
 * and proficiency, the race lists, and what init and terminate leave behind. Tests fill the global
 * manager through a peer instead of loading asset files, then ask it through its public methods. A
 * list filled with n entries holds the null type at index 0 and real types from 1 to n - 1, and
 * most expected numbers follow from that. Lookups that miss give a neutral object or nullptr and
 * write to the log, while asking for the list of an invalid category throws.
 */
#include "client/things/thingtype.h"
#include "client/things/thingtypecollectables.h"
#include "client/things/thingtypemanager.h"
#include "framework/stdext/exception.h"
#include "support/logcapture.h"
#include "support/thingtypepeer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Brackets a test with init and terminate, because there is one global manager and its types and
// races would otherwise carry over into the next test.
class ThingTypeRegistry : public testing::Test
{
protected:
    void SetUp() override { g_things.init(); }
    void TearDown() override { g_things.terminate(); }

    // Keeps the order of the list, so comparing the ids also checks the order in which a filter
    // returns its types.
    static std::vector<uint16_t> idsOf(const ThingTypeList& types)
    {
        std::vector<uint16_t> ids;
        for (const ThingTypePtr& type : types)
            ids.push_back(type->getId());
        return ids;
    }
};

TEST_F(ThingTypeRegistry, InitLeavesIdZeroOnTheNullTypeInEachCategory)
{
    for (int category = 0; category < 4; ++category) {
        SCOPED_TRACE(category);
        const auto c = static_cast<ThingCategory>(category);
        ASSERT_EQ(g_things.getThingTypes(c).size(), 1u);
        std::string log = capturingLog([&] { EXPECT_EQ(g_things.getThingType(0, c), g_things.getNullThingType()); });
        EXPECT_EQ(log, "");
        EXPECT_TRUE(g_things.getThingType(0, c)->isNull());
    }
    // A second init has to start the lists afresh; if it appended, they would now hold two
    // entries.
    g_things.init();
    for (int category = 0; category < 4; ++category)
        EXPECT_EQ(g_things.getThingTypes(static_cast<ThingCategory>(category)).size(), 1u);
}

TEST_F(ThingTypeRegistry, AnIdWithoutATypeLogsAndAnswersTheNullType)
{
    // Holds ids 0 to 2, so id 3 in the table below is the first one past the end. The other rows
    // try an invalid category and a category that was never filled.
    ThingTypeManagerPeer::fill(ThingCategoryItem, 3);
    struct Case
    {
        uint16_t id;
        int category;
        const char* message;
    };
    for (const Case& c : std::vector<Case>{
             {5, 4, "ERROR: invalid thing type client id 5 in category 4\n"},
             {3, 0, "ERROR: invalid thing type client id 3 in category 0\n"},
             {1, 2, "ERROR: invalid thing type client id 1 in category 2\n"},
         }) {
        SCOPED_TRACE(c.message);
        const auto category = static_cast<ThingCategory>(c.category);
        EXPECT_EQ(capturingLog([&] { EXPECT_EQ(g_things.getThingType(c.id, category), g_things.getNullThingType()); }),
                  c.message);
        // The raw lookup reports the same message but answers nullptr, so its callers must check
        // the result where users of getThingType get an object.
        EXPECT_EQ(capturingLog([&] { EXPECT_EQ(g_things.getRawThingType(c.id, category), nullptr); }), c.message);
    }
    EXPECT_EQ(g_things.getThingType(2, ThingCategoryItem)->getId(), 2);
    EXPECT_EQ(g_things.getRawThingType(2, ThingCategoryItem), g_things.getThingType(2, ThingCategoryItem).get());
}

TEST_F(ThingTypeRegistry, TheListOfAnInvalidCategoryIsAnError)
{
    // Caught by hand because the text matters as well as the type of the exception. The
    // ADD_FAILURE line is reached if nothing was thrown.
    try {
        g_things.getThingTypes(ThingInvalidCategory);
        ADD_FAILURE() << "category 4 has a list";
    } catch (const stdext::exception& e) {
        EXPECT_STREQ(e.what(), "invalid thing type category 4");
    }
}

TEST_F(ThingTypeRegistry, FindByAttributeTestsTheAttributesBit)
{
    // Ids 1 to 9; the even ones are stackable and every type carries the bits without an attribute's use.
    ThingTypeManagerPeer::fill(ThingCategoryItem, 10, [](ThingTypePeer& peer, uint16_t id) {
        peer.flags((id % 2 == 0 ? flagBit(5) : 0) | flagBit(38) | flagBit(46));
    });
    EXPECT_EQ(idsOf(g_things.findThingTypeByAttr(ThingAttrStackable, ThingCategoryItem)),
              (std::vector<uint16_t>{2, 4, 6, 8}));
    // The creature list is not empty, it holds the null type, and the filter must not return that
    // one.
    EXPECT_TRUE(g_things.findThingTypeByAttr(ThingAttrStackable, ThingCategoryCreature).empty());
    // Bit 38 is set on these types, yet attribute 38 finds none, so an attribute number may not
    // simply be used as a bit number. 253 and 255 would not even fit a shift within 64 bits.
    for (int noBit : {38, 253, 255})
        EXPECT_TRUE(g_things.findThingTypeByAttr(static_cast<ThingAttr>(noBit), ThingCategoryItem).empty()) << noBit;
    // Unlike getThingTypes, the filter answers an invalid category with an empty list and does not
    // throw.
    EXPECT_TRUE(g_things.findThingTypeByAttr(ThingAttrStackable, ThingInvalidCategory).empty());
    EXPECT_TRUE(g_things.findThingTypeByAttr(ThingAttrStackable, static_cast<ThingCategory>(9)).empty());
}

TEST_F(ThingTypeRegistry, CyclopediaAndProficiencyFilters)
{
    ThingTypeManagerPeer::fill(ThingCategoryItem, 6, [](ThingTypePeer& peer, uint16_t id) {
        // Odd ids get cyclopedia type 1 and even ids 0; proficiency 7 goes to id 4 alone. A zero
        // means the type is left out of the respective list.
        peer.cyclopediaType(id % 2).proficiencyId(id == 4 ? 7 : 0);
    });
    EXPECT_EQ(idsOf(g_things.getCyclopediaItems()), (std::vector<uint16_t>{1, 3, 5}));
    EXPECT_EQ(idsOf(g_things.getProficiencyThings()), (std::vector<uint16_t>{4}));
    // A new load marks the list for rebuilding.
    ThingTypeManagerPeer::fill(ThingCategoryItem, 3, [](ThingTypePeer& peer, uint16_t) { peer.proficiencyId(1); });
    // A list kept from the first request would still answer 4, an id that the refilled category no
    // longer has.
    EXPECT_EQ(idsOf(g_things.getProficiencyThings()), (std::vector<uint16_t>{1, 2}));
}

TEST_F(ThingTypeRegistry, CyclopediaItemNames)
{
    auto marketNamed = loadedThingType(1, ThingCategoryItem);
    // The two names differ so that the test can tell that the market name wins over the type's own
    // name.
    ThingTypePeer(*marketNamed).name("short sword").market({"sword", 1, 0, 0, 0, 0});
    auto plain = loadedThingType(2, ThingCategoryItem);
    ThingTypePeer(*plain).name("torch");
    ThingTypeManagerPeer::put(ThingCategoryItem, 1, marketNamed);
    ThingTypeManagerPeer::put(ThingCategoryItem, 2, plain);
    // Skips id 3 to leave a gap inside the list. Id 9, asked for below, lies past its end and is
    // reported in the log.
    ThingTypeManagerPeer::put(ThingCategoryItem, 4, loadedThingType(4, ThingCategoryItem));
    EXPECT_EQ(g_things.getCyclopediaItemName(1), "sword");
    EXPECT_EQ(g_things.getCyclopediaItemName(2), "torch");
    // A gap of the list holds the null type.
    EXPECT_EQ(g_things.getCyclopediaItemName(3), "");
    EXPECT_EQ(capturingLog([] { EXPECT_EQ(g_things.getCyclopediaItemName(9), ""); }),
              "ERROR: invalid thing type client id 9 in category 0\n");
}

TEST_F(ThingTypeRegistry, RacesByIdAndName)
{
    Outfit ratLook;
    ratLook.setId(21);
    // Id 7 appears twice on purpose: the lookup by id takes the first entry, while the search by
    // name can still return both.
    ThingTypeManagerPeer::races({{1, "Rat", ratLook, false},
                                 {2, "Cave Rat", {}, false},
                                 {7, "pirate", {}, true},
                                 {7, "second seven", {}, false}});
    EXPECT_EQ(g_things.getRaceData(2).name, "Cave Rat");
    EXPECT_EQ(g_things.getRaceData(1).outfit.getId(), 21);
    EXPECT_EQ(g_things.getRaceData(7).name, "pirate");
    // An unknown id gives a neutral race with id 0, by reference, so callers need no null check
    // but must look at the id.
    const RaceType& unknown = g_things.getRaceData(99);
    EXPECT_EQ(unknown.raceId, 0u);
    EXPECT_EQ(unknown.name, "");
    EXPECT_FALSE(unknown.boss);
    EXPECT_EQ(unknown.outfit.getCategory(), ThingInvalidCategory);

    const auto namesOf = [](const std::vector<RaceType>& races) {
        std::vector<std::string> names;
        for (const RaceType& race : races)
            names.push_back(race.name);
        return names;
    };
    EXPECT_EQ(namesOf(g_things.getRacesByName("")),
              (std::vector<std::string>{"Rat", "Cave Rat", "pirate", "second seven"}));
    // The match is on a part of the name and respects case: "rat" is inside "pirate" but not
    // inside "Rat".
    EXPECT_EQ(namesOf(g_things.getRacesByName("rat")), (std::vector<std::string>{"pirate"}));
    EXPECT_EQ(namesOf(g_things.getRacesByName("Rat")), (std::vector<std::string>{"Rat", "Cave Rat"}));
    EXPECT_TRUE(g_things.getRacesByName("dragon").empty());
}

TEST_F(ThingTypeRegistry, TerminateEmptiesEverything)
{
    ThingTypeManagerPeer::fill(ThingCategoryCreature, 4, [](ThingTypePeer& peer, uint16_t) { peer.proficiencyId(1); });
    ThingTypeManagerPeer::fill(ThingCategoryItem, 4, [](ThingTypePeer& peer, uint16_t) { peer.proficiencyId(1); });
    ThingTypeManagerPeer::races({{1, "Rat", {}, false}});
    ThingTypeManagerPeer::houses({{3, "Harbour Lane 1", "", 100, 2, 30, false, false, "Port", {}}});
    // Two categories were given three types with a proficiency each, and 3 instead of 6 shows that
    // one category is searched. The call also builds the list before terminate, which then has to
    // drop it.
    ASSERT_EQ(g_things.getProficiencyThings().size(), 3u);
    // TearDown calls terminate again, so it must tolerate a manager that is already empty.
    g_things.terminate();
    for (int category = 0; category < 4; ++category)
        EXPECT_TRUE(g_things.getThingTypes(static_cast<ThingCategory>(category)).empty()) << category;
    EXPECT_EQ(g_things.getNullThingType(), nullptr);
    EXPECT_TRUE(g_things.getRacesByName("").empty());
    EXPECT_TRUE(g_things.getHouseList().empty());
    EXPECT_TRUE(g_things.getProficiencyThings().empty());
}

TEST_F(ThingTypeRegistry, TheGarbageCollectionCountsTheListsAndFindsNoTexturesYet)
{
    ThingTypeManagerPeer::fill(ThingCategoryEffect, 5);
    ThingTypeCollectables collectables;
    // The counts include the null type: five entries after the fill, and one in the untouched item
    // category.
    EXPECT_EQ(collectables.count(ThingCategoryEffect), 5u);
    EXPECT_EQ(collectables.count(ThingCategoryItem), 1u);
    // Index 0 is asked too, so the null type must answer these calls like the others. Nothing has
    // requested a texture yet, hence no visits.
    for (size_t index = 0; index < 5; ++index) {
        EXPECT_FALSE(collectables.hasTextures(ThingCategoryEffect, index));
        int visited = 0;
        collectables.forEachTexture(ThingCategoryEffect, index, [&](const Texture&) { ++visited; });
        EXPECT_EQ(visited, 0);
    }
}

} // namespace
