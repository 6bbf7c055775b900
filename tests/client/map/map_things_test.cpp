/*
 * Checks what the global map does with the things it is handed: where items, effects, missiles and
 * creatures end up, and how they are found again, removed and coloured. The cases are rows of a
 * table, a name and a function, which a single test runs in turn. They share g_map, so the loop
 * empties it and makes the fixture's tile anew before each row, and no row may count on what an
 * earlier one left. Things go either onto the fixture's tile or to a far position that has no tile
 * until something creates one.
 */
#include "client/game-objects/missile.h"
#include "client/map/map.h"
#include "client/map/tiletesting.h"
#include "support/luacallrecorder.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// Outside the anonymous namespace: scripts see the class by this name.
class TestMissile final : public Recorded<Missile>
{
public:
    using Recorded::Recorded;
};

namespace {

// The helpers are static and public because the case functions stand outside the class and call
// them by its name.
class MapThingsTest : public TileTest
{
public:
    void SetUp() override
    {
        TileTest::SetUp();
        // The missile case expects the recorded argument to read TestMissile, so scripts must know
        // this class by its own name, with Missile as its base.
        g_lua.registerClass<TestMissile, Missile>();
    }
    void TearDown() override
    {
        // The effect case leaves floating effects off, and g_map outlives the fixture, so later
        // tests would inherit the setting.
        g_map.setFloatingEffect(true);
        TileTest::TearDown();
    }

    static std::shared_ptr<TestItem> item(const std::string& name, uint16_t id, ThingTypePtr type = kinds::common())
    {
        auto made = std::make_shared<TestItem>(name, std::move(type));
        made->setClientId(id);
        return made;
    }
    static std::shared_ptr<TestCreature> creature(const std::string& name, uint16_t id)
    {
        auto made = std::make_shared<TestCreature>(name, kinds::outfit());
        made->setClientId(id);
        return made;
    }
};

// Floor 7 matters: the missile cases look for their entries in that floor's list.
const Position kElsewhere{300, 300, 7};

// Each case acts on the map that holds the fixture's tile and checks what the map made of it.
struct ThingsCase
{
    const char* name;
    // Receives the running fixture for cases that need its tile. A failed ASSERT returns from this
    // function only, so the remaining rows still run.
    std::function<void(MapThingsTest&)> check;
};

const ThingsCase kThingsCases[] = {
    {"an item of id 0 makes no tile",
     [](MapThingsTest&) {
         g_map.addThing(MapThingsTest::item("nothing", 0), kElsewhere, -1);
         EXPECT_EQ(g_map.getTile(kElsewhere), nullptr);
     }},
    {"without floating effects an effect needs a ground, though the tile is made",
     [](MapThingsTest&) {
         g_map.setFloatingEffect(false);
         g_map.addThing(std::make_shared<TestEffect>("spark", kinds::common()), kElsewhere, -1);
         const TilePtr& made = g_map.getTile(kElsewhere);
         // Fatal because made is dereferenced next. The refused effect leaves its tile behind, and
         // the second half of the case reuses that tile once it has a ground.
         ASSERT_NE(made, nullptr);
         EXPECT_EQ(made->getEffect(1), nullptr);
         g_map.addThing(MapThingsTest::item("ground", 1, kinds::ground()), kElsewhere, -1);
         g_map.addThing(std::make_shared<TestEffect>("spark", kinds::common()), kElsewhere, -1);
         EXPECT_NE(made->getEffect(1), nullptr);
     }},
    {"a missile flies on its floor's list, never on a tile, announced once",
     [](MapThingsTest&) {
         LuaCallRecorder recorder;
         // The field must be spelled exactly as the map calls it, and recording must start before
         // the missile is added, or the call would go unnoticed.
         recorder.recordGlobalField("g_map", "onMissle");
         const auto missile = std::make_shared<TestMissile>("arrow", kinds::common());
         g_map.addThing(missile, kElsewhere, -1);
         EXPECT_EQ(g_map.getFloorMissiles(7), std::vector<MissilePtr>{missile});
         EXPECT_TRUE(g_map.getFloorMissiles(6).empty());
         EXPECT_EQ(g_map.getTile(kElsewhere), nullptr);
         EXPECT_EQ(missile->placedAt(), kElsewhere);
         EXPECT_EQ(missile->appeared, 1);
         EXPECT_EQ(recorder.takeCalls(), std::vector<std::string>{"g_map.onMissle(TestMissile)"});
     }},
    {"removing a missile takes its first entry only",
     [](MapThingsTest&) {
         const auto twice = std::make_shared<TestMissile>("twice", kinds::common());
         const auto once = std::make_shared<TestMissile>("once", kinds::common());
         for (const ThingPtr& missile : std::vector<ThingPtr>{twice, once, twice})
             g_map.addThing(missile, kElsewhere, -1);
         EXPECT_TRUE(g_map.removeThing(twice));
         // From twice, once, twice the front entry goes and the order of the rest holds. Erasing
         // every match would leave once alone; filling the gap with the last entry would give
         // twice, once.
         EXPECT_EQ(g_map.getFloorMissiles(7), (std::vector<MissilePtr>{once, twice}));
         const auto flown = std::make_shared<TestMissile>("flown", kinds::common());
         // With a valid position on a floor that does hold missiles, the refusal can only come
         // from flown not being in the list.
         flown->placeAt(kElsewhere);
         EXPECT_FALSE(g_map.removeThing(flown));
     }},
    {"id 0 forgets no creature and an unknown id finds none",
     [](MapThingsTest&) {
         const auto nameless = MapThingsTest::creature("nameless", 0);
         g_map.addCreature(nameless);
         g_map.removeCreatureById(0);
         EXPECT_EQ(g_map.getCreatureById(0), nameless);
         EXPECT_EQ(g_map.getCreatureById(77), nullptr);
         // Forgetting leaves the creature where it stands; a later one of the same id replaces it.
         const auto walker = MapThingsTest::creature("walker", 5);
         g_map.addCreature(walker);
         // Being known by id and standing on a tile are separate records, so the walker is entered
         // in both before one is taken away.
         g_map.addThing(walker, kTilePos, -1);
         g_map.removeCreatureById(5);
         EXPECT_EQ(g_map.getCreatureById(5), nullptr);
         // This tile was given no ground, so the creature is at place 0.
         EXPECT_EQ(g_map.getThing(kTilePos, 0), walker);
     }},
    {"things are found and removed by their place in the stack",
     [](MapThingsTest& test) {
         const auto cup = MapThingsTest::item("cup", 3);
         g_map.addThing(MapThingsTest::item("ground", 1, kinds::ground()), kTilePos, -1);
         g_map.addThing(cup, kTilePos, -1);
         EXPECT_EQ(g_map.getThing(kTilePos, 1), cup);
         EXPECT_EQ(g_map.getThing(kElsewhere, 0), nullptr);
         // Ground and cup fill places 0 and 1, so 2 is the first place past the end. The next line
         // asks at a position without a tile; both answer false.
         EXPECT_FALSE(g_map.removeThingByPos(kTilePos, 2));
         EXPECT_FALSE(g_map.removeThingByPos(kElsewhere, 0));
         EXPECT_TRUE(g_map.removeThingByPos(kTilePos, 1));
         EXPECT_EQ(test.stack(), std::vector<std::string>{"ground"});
         // Off its tile the cup is no longer there to remove.
         EXPECT_FALSE(g_map.removeThing(cup));
     }},
    {"one item a position, every match counted towards the limit",
     [](MapThingsTest&) {
         // Beside it in the same block: searched after the fixture's tile, whatever the order of blocks.
         const Position other = kTilePos.translated(1, 0);
         g_map.addThing(MapThingsTest::item("first", 8), kTilePos, -1);
         g_map.addThing(MapThingsTest::item("second", 8), kTilePos, -1);
         g_map.addThing(MapThingsTest::item("third", 8), other, -1);
         g_map.addThing(MapThingsTest::item("else", 9), other, -1);
         const auto all = g_map.findItemsById(8, 10);
         // The result is keyed by position: three items have id 8, but two share a square, which
         // leaves two entries. Fatal, since at() throws on a missing key.
         ASSERT_EQ(all.size(), 2u);
         EXPECT_EQ(all.at(kTilePos), g_map.getTile(kTilePos)->getItems().front());
         EXPECT_EQ(all.at(other)->getId(), 8);
         // The two on one tile reach a limit of two; a limit of 0 stops at the first.
         for (const uint32_t max : {0u, 1u, 2u}) {
             const auto some = g_map.findItemsById(8, max);
             // With a limit of 2, first and second are counted as 1 and 2, and the search ends
             // before the neighbouring square. Counting entries instead of matches would go on and
             // return 2.
             EXPECT_EQ(some.size(), 1u) << max;
         }
         EXPECT_TRUE(g_map.findItemsById(7, 10).empty());
     }},
    {"a creature colours the item on top of its tile's stack",
     [](MapThingsTest&) {
         const auto ground = MapThingsTest::item("ground", 1, kinds::ground());
         const auto cup = MapThingsTest::item("cup", 3);
         const auto walker = MapThingsTest::creature("walker", 5);
         for (const ThingPtr& thing : std::vector<ThingPtr>{ground, cup, walker})
             g_map.addThing(thing, kTilePos, -1);
         g_map.colorizeThing(walker, Color::red);
         // The walker was added last, yet the colour goes to the cup, the uppermost item, and not
         // to the ground beneath it.
         EXPECT_EQ(cup->getColor(), Color::red);
         EXPECT_EQ(ground->getColor(), Color::white);
         g_map.removeThingColor(walker);
         EXPECT_EQ(cup->getColor(), Color::white);
         g_map.colorizeThing(ground, Color::blue);
         EXPECT_EQ(ground->getColor(), Color::blue);
         // Nothing for a creature on no tile, nor for what is no item.
         const auto lost = MapThingsTest::creature("lost", 6);
         // The position is set by hand and the map has no tile there, so there is no stack to
         // colour.
         lost->placeAt(kElsewhere);
         g_map.colorizeThing(lost, Color::red);
         g_map.colorizeThing(nullptr, Color::red);
         EXPECT_EQ(cup->getColor(), Color::white);
     }},
};

TEST_F(MapThingsTest, EdgeCases)
{
    for (const ThingsCase& thingsCase : kThingsCases) {
        SCOPED_TRACE(thingsCase.name);
        g_map.clean();
        // Undoes what the effect case switched off, so the order of the rows does not matter.
        g_map.setFloatingEffect(true);
        // Must follow the clean: the fixture's tile has to be the one the map now holds, not one
        // it has dropped.
        tile = g_map.createTile(kTilePos);
        thingsCase.check(*this);
    }
}

} // namespace
