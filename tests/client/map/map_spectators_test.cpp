#include "client/map/map.h"
#include "client/map/tiletesting.h"
#include "support/logcapture.h"
#include "support/syntheticmap.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class MapSpectatorsTest : public TileTest
{
public:
    // A creature of that id standing on the square; known to the map.
    static CreaturePtr standAt(uint32_t id, const Position& position)
    {
        auto creature = std::make_shared<TestCreature>("creature", kinds::outfit());
        creature->setId(id);
        g_map.addCreature(creature);
        g_map.getOrCreateTile(position)->addThing(creature, -1);
        return creature;
    }
    static std::vector<uint32_t> idsOf(const std::vector<CreaturePtr>& creatures)
    {
        std::vector<uint32_t> ids;
        for (const CreaturePtr& creature : creatures)
            ids.push_back(creature->getId());
        return ids;
    }
    // The generated creatures standing in the rectangle, in the generator's order: floor, row, column.
    static std::vector<uint32_t> idsWithin(const SyntheticMap& map, const Position& northWest,
                                           const Position& southEast)
    {
        std::vector<uint32_t> ids;
        for (const CreaturePtr& creature : map.creatures) {
            const Position at = creature->getPosition();
            if (at.z >= northWest.z && at.z <= southEast.z && at.x >= northWest.x && at.x <= southEast.x &&
                at.y >= northWest.y && at.y <= southEast.y)
                ids.push_back(creature->getId());
        }
        return ids;
    }
};

constexpr SyntheticMapShape kCrowd{
    .origin = {80, 80, 5}, .width = 40, .height = 40, .floors = 5, .seed = 3, .creaturesPerHundred = 25};

TEST_F(MapSpectatorsTest, ScansListTheCreaturesOfTheirRectangleFloorByFloorRowByRow)
{
    // Centred before the crowd is made: a new centre drops what lies outside the window around it.
    g_map.setCentralPosition(Position{100, 100, 7});
    const SyntheticMap crowd = generateSyntheticMap(kCrowd);
    ASSERT_GT(crowd.creatures.size(), 100u);

    // The default aware reach is 8 west, 6 north, 9 east and 7 south.
    EXPECT_EQ(idsOf(g_map.getSpectators(Position{100, 100, 7}, false)),
              idsWithin(crowd, Position{92, 94, 7}, Position{109, 107, 7}));
    EXPECT_EQ(idsOf(g_map.getSpectatorsInRangeEx(Position{90, 95, 6}, false, 2, 5, 1, 3)),
              idsWithin(crowd, Position{88, 94, 6}, Position{95, 98, 6}));
    EXPECT_EQ(idsOf(g_map.getSpectatorsInRange(Position{110, 110, 8}, false, 3, 1)),
              idsWithin(crowd, Position{107, 109, 8}, Position{113, 111, 8}));
    // The aware floors come from the central position on floor 7, whatever floor the centre is on.
    EXPECT_EQ(idsOf(g_map.getSpectatorsInRange(Position{100, 100, 9}, true, 4, 4)),
              idsWithin(crowd, Position{96, 96, 0}, Position{104, 104, 7}));
    EXPECT_EQ(idsOf(g_map.getSpectators(Position{100, 100, 9}, true)),
              idsWithin(crowd, Position{92, 94, 0}, Position{109, 107, 7}));
    // Below the sea floor the aware floors reach two up and two down.
    g_map.setCentralPosition(Position{100, 100, 8});
    EXPECT_EQ(idsOf(g_map.getSpectatorsInRange(Position{100, 100, 5}, true, 4, 4)),
              idsWithin(crowd, Position{96, 96, 6}, Position{104, 104, 10}));
}

TEST_F(MapSpectatorsTest, RangeZeroScansTheCentreOnly)
{
    const Position centre{100, 100, 7};
    standAt(1, centre);
    standAt(2, centre.translated(1, 0));
    standAt(3, centre.translated(0, -1));
    standAt(4, centre.translated(-1, 1));
    standAt(5, centre.translated(0, 0, 1));
    EXPECT_EQ(idsOf(g_map.getSpectatorsInRange(centre, false, 0, 0)), std::vector<uint32_t>{1});
}

TEST_F(MapSpectatorsTest, ACreatureOnTwoScannedTilesIsListedOnceWhereFoundFirst)
{
    // Creature 7 steps from (101, 100) to (100, 101) and stands on both squares; creature 9 shares its old one.
    const CreaturePtr walker = standAt(7, Position{101, 100, 7});
    standAt(9, Position{101, 100, 7});
    g_map.getOrCreateTile(Position{100, 101, 7})->addThing(walker, -1);
    standAt(3, Position{99, 101, 7});

    // A square lists its creatures topmost first.
    const std::vector<uint32_t> firstSquare = idsOf(g_map.getTile(Position{101, 100, 7})->getCreatures());
    const std::vector<uint32_t> expected = {firstSquare[1], firstSquare[0], 3};
    EXPECT_EQ(idsOf(g_map.getSpectatorsInRange(Position{100, 100, 7}, false, 1, 1)), expected);
}

TEST_F(MapSpectatorsTest, HugeRangesScanOnlyTheMap)
{
    standAt(1, Position{0, 0, 7});
    standAt(2, Position{65534, 65534, 7});
    EXPECT_EQ(idsOf(g_map.getSpectatorsInRange(Position{0, 0, 7}, false, 2147483647, 1)), std::vector<uint32_t>{1});
    EXPECT_EQ(idsOf(g_map.getSpectatorsInRangeEx(Position{65534, 65534, 7}, false, 1, 2147483647, 1, 2147483647)),
              std::vector<uint32_t>{2});
    // A rectangle wholly off the map finds nothing, not the map's edge.
    EXPECT_TRUE(g_map.getSpectatorsInRangeEx(Position{0, 0, 7}, false, 10, -5, 0, 0).empty());
}

TEST_F(MapSpectatorsTest, PatternsPickTheirCellsAroundTheCentre)
{
    // One creature on every square of the 5 x 5 block around the centre, its id naming its offset.
    const Position centre{100, 100, 7};
    const auto idAt = [](int dx, int dy) { return static_cast<uint32_t>((dy + 2) * 5 + dx + 3); };
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            standAt(idAt(dx, dy), centre.translated(dx, dy));

    struct Case
    {
        std::string pattern;
        Mwk::Direction direction;
        // Offsets in reading order; empty where the pattern is refused.
        std::vector<std::pair<int, int>> cells;
        std::string logged;
    };
    const std::vector<std::pair<int, int>> square = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0},
                                                     {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
    const std::vector<Case> cases = {
        {"111\n1N1\n111", Mwk::North, square, ""},
        {"111\n1N1\n111", Mwk::East, {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}, ""},
        {"+-+\n-+-\n+-+", Mwk::South, {{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}}, ""},
        {"0n0|wSe|0s0", Mwk::South, {{0, 0}, {0, 1}}, ""},
        {"000 0W0 000", Mwk::West, {{0, 0}}, ""},
        {"1\n1\n1", Mwk::North, {{-1, 0}, {0, 0}, {1, 0}}, ""},
        {"1", Mwk::North, {{0, 0}}, ""},
        {"11111\n00000\n00100\n00000\n10001",
         Mwk::North,
         {{-2, -2}, {-1, -2}, {0, -2}, {1, -2}, {2, -2}, {0, 0}, {-2, 2}, {2, 2}},
         ""},
        {"11\n11", Mwk::North, {}, "both must be odd"},
        {"111\n111", Mwk::North, {}, "2 rows high and 3 cells wide"},
        {"", Mwk::North, {}, "both must be odd"},
        {"111\n11", Mwk::North, {}, "Invalid pattern for getSpectatorsByPattern: 111\n11"},
        {"111\n11\n111", Mwk::North, {}, "Invalid pattern for getSpectatorsByPattern: 111\n11\n111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        std::vector<CreaturePtr> found;
        const std::string log =
            capturingLog([&] { found = g_map.getSpectatorsByPattern(centre, c.pattern, c.direction); });
        std::vector<uint32_t> expected;
        for (const auto& [dx, dy] : c.cells)
            expected.push_back(idAt(dx, dy));
        EXPECT_EQ(idsOf(found), expected);
        if (c.logged.empty()) {
            EXPECT_EQ(log, "");
        } else {
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        }
    }
}

TEST_F(MapSpectatorsTest, ScriptsAskForSpectatorsAndSight)
{
    standAt(5, Position{100, 100, 7});
    standAt(6, Position{102, 100, 7});
    g_map.getOrCreateTile(Position{101, 101, 7})
        ->addThing(
            std::make_shared<TestItem>("wall", makeType(ThingCategoryItem, bits({ThingFlagAttrBlockProjectile}))), -1);
    g_map.setCentralPosition(Position{100, 100, 7});
    g_lua.runBuffer("here = {x = 100, y = 100, z = 7}\n"
                    "function ids(list) local t = {} for i, c in ipairs(list) do t[i] = c:getId() end "
                    "return table.concat(t, ' ') end",
                    "=test");
    const std::pair<const char*, const char*> answers[] = {
        {"ids(g_map.getSpectators(here, false))", "5 6"},
        {"ids(g_map.getSpectatorsInRange(here, false, 1, 1))", "5"},
        {"ids(g_map.getSpectatorsInRangeEx(here, true, 0, 2, 0, 0))", "5 6"},
        {"ids(g_map.getSpectatorsByPattern(here, '00000 0000E 00000', 1))", "6"},
        {"g_map.isSightClear(here, {x = 102, y = 100, z = 7})", "true"},
        {"g_map.isSightClear(here, {x = 102, y = 102, z = 7})", "false"},
        {"g_map.isLookPossible({x = 101, y = 101, z = 7})", "false"},
        {"g_map.isLookPossible({x = 101, y = 100, z = 7})", "false"},
        {"g_map.isLookPossible(here)", "true"},
    };
    for (const auto& [expression, answer] : answers) {
        g_lua.evaluateExpression(fmt::format("tostring({})", expression), "=eval");
        EXPECT_EQ(g_lua.popString(), answer) << expression;
    }
}

} // namespace
