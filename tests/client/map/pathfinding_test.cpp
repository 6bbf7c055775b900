/*
 * Checks g_map.findPath on hand-built squares of the live map and on squares the minimap
 * remembers. Each test lays out its squares with the PathFindingTest helpers, asks for a route
 * with a node budget and flags, and compares the result code and, where it matters, the steps. The
 * tests go from answers given at entry, through squares that flags open, to route costs on random
 * grids held against a plain Dijkstra.
 */
#include "pathfindingtesting.h"
#include "support/minimapgrid.h"

#include <gtest/gtest.h>
#include <random>
#include <tuple>
#include <vector>

namespace {

TEST_F(PathFindingTest, EntryChecksAnswerBeforeAnySearch)
{
    const Position goal{103, 100, 7};
    groundArea({98, 98, 7}, {105, 102, 7});
    put(goal, ThingFlagAttrNotWalkable);
    creature({104, 100, 7}, false);
    // 31 sets the five lowest flag bits, so the refusals below hold even with all of those
    // permissions given.
    const int all = 31;
    const struct
    {
        const char* name;
        Position start;
        Position goal;
        int flags;
        Mwk::PathFindResult result;
    } cases[] = {
        {"the same position, even a wall", goal, goal, 0, Mwk::PathFindResultSamePosition},
        {"another floor", {100, 100, 7}, {100, 100, 6}, all, Mwk::PathFindResultOtherFloor},
        {"an aware goal without a tile", {100, 100, 7}, {100, 106, 7}, all, Mwk::PathFindResultNoPath},
        {"an aware goal that is a wall", {100, 100, 7}, goal, all, Mwk::PathFindResultNoPath},
        {"an aware goal a creature blocks", {100, 100, 7}, {104, 100, 7}, 2 | 4 | 8, Mwk::PathFindResultNoPath},
        {"the blocking creature ignored", {100, 100, 7}, {104, 100, 7}, Mwk::PathFindIgnoreCreatures,
         Mwk::PathFindResultFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [steps, result] = g_map.findPath(c.start, c.goal, 10000, c.flags);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(steps.empty(), result != Mwk::PathFindResultFound);
    }

    // Away from the live map, a goal the minimap remembers as not walkable.
    remember(kFar, {1 | 4, 255, 10});
    EXPECT_EQ(std::get<1>(g_map.findPath(kFar.translated(-2, 0), kFar, 10000, all)), Mwk::PathFindResultNoPath);
}

TEST_F(PathFindingTest, ANodeBudgetBelowOneIsTooComplex)
{
    groundArea({98, 98, 7}, {105, 102, 7});
    // The goal is one step away, so it is the budget and not the distance that refuses.
    for (const int budget : {0, -1}) {
        const auto [steps, result] = g_map.findPath({100, 100, 7}, {101, 100, 7}, budget, 0);
        EXPECT_EQ(result, Mwk::PathFindResultTooComplex) << budget;
        EXPECT_TRUE(steps.empty());
    }
    // The corners are 7 columns and 4 rows apart, so even with diagonals a route takes at least 7
    // steps, more than 5 nodes can cover.
    EXPECT_EQ(std::get<1>(g_map.findPath({98, 98, 7}, {105, 102, 7}, 5, 0)), Mwk::PathFindResultTooComplex);
}

TEST_F(PathFindingTest, StraightStepsBeatDiagonalsOnPlainGround)
{
    // Moving the centre makes the live map aware of this corner; with the fixture's centre these
    // squares would be left to the minimap.
    g_map.setCentralPosition({5, 5, 7});
    groundArea({0, 0, 7}, {10, 10, 7});
    const auto [steps, result] = g_map.findPath({0, 0, 7}, {3, 3, 7}, 10000, 0);
    ASSERT_EQ(result, Mwk::PathFindResultFound);
    // A diagonal costs as much as three straight steps: three diagonals to (3, 3) would cost 9,
    // six straight steps cost 6.
    ASSERT_EQ(steps.size(), 6u);
    for (const Mwk::Direction step : steps)
        EXPECT_LT(step, 4) << "a straight step";
    EXPECT_EQ(walk({0, 0, 7}, steps), Position(3, 3, 7));
}

TEST_F(PathFindingTest, UnseenPositionsAreCrossedOnlyWhenAllowed)
{
    // A row the minimap remembers, broken by one position it never recorded.
    for (int x = 0; x <= 4; ++x)
        if (x != 2) remember(kFar.translated(x, 0), {1, 255, 10});
    const Position goal = kFar.translated(4, 0);
    // Nothing around the row is recorded either, so without the flag there is no way past the gap
    // at x = 2.
    EXPECT_EQ(std::get<1>(g_map.findPath(kFar, goal, 10000, 0)), Mwk::PathFindResultNoPath);
    const auto [steps, result] = g_map.findPath(kFar, goal, 10000, Mwk::PathFindAllowUnseen);
    ASSERT_EQ(result, Mwk::PathFindResultFound);
    // With the flag the squares beside the row open too, yet the straight line still wins because
    // the gap costs no more than the recorded ground, whose speed 10 times 10 is also 100.
    EXPECT_EQ(steps, Steps(4, Mwk::East)) << "an unseen position costs a ground of 100";
}

// The gap at x = 102 separates the two halves, so a route has to cross a square without a tile.
// Either permission alone leaves it closed.
TEST_F(PathFindingTest, AnAwareSquareWithoutATileNeedsBothNonPathableAndNonWalkable)
{
    // A corridor of ground with a gap, nothing around it.
    for (int x = 100; x <= 104; ++x)
        if (x != 102) ground({x, 100, 7});
    const Position start{100, 100, 7};
    const Position goal{104, 100, 7};
    const struct
    {
        int flags;
        Mwk::PathFindResult result;
    } cases[] = {
        {0, Mwk::PathFindResultNoPath},
        {Mwk::PathFindAllowNonPathable, Mwk::PathFindResultNoPath},
        {Mwk::PathFindAllowNonWalkable, Mwk::PathFindResultNoPath},
        {Mwk::PathFindAllowNonPathable | Mwk::PathFindAllowNonWalkable, Mwk::PathFindResultFound},
    };
    for (const auto& c : cases) {
        const auto [steps, result] = g_map.findPath(start, goal, 10000, c.flags);
        EXPECT_EQ(result, c.result) << c.flags;
        if (result == Mwk::PathFindResultFound) {
            EXPECT_EQ(steps, Steps(4, Mwk::East));
        }
    }
}

TEST_F(PathFindingTest, TheGoalIsEnteredWhereOtherSquaresWouldBlock)
{
    // A corridor: west of the goal a not-pathable square and a passable creature would each block.
    const Position start{100, 100, 7};
    for (int x = 100; x <= 103; ++x)
        ground({x, 100, 7});
    put({103, 100, 7}, ThingFlagAttrNotPathable);
    creature({102, 100, 7}, true);

    EXPECT_EQ(std::get<1>(g_map.findPath(start, {101, 100, 7}, 10000, 0)), Mwk::PathFindResultFound);
    EXPECT_EQ(std::get<1>(g_map.findPath(start, {102, 100, 7}, 10000, 0)), Mwk::PathFindResultFound)
        << "a goal with a creature that lets others pass";
    EXPECT_EQ(std::get<1>(g_map.findPath(start, {103, 100, 7}, 10000, 0)), Mwk::PathFindResultNoPath)
        << "the creature's square is not the goal";
    // The permission covers only the creature at x = 102; the not-pathable square is entered
    // without its own flag because it is the goal.
    EXPECT_EQ(std::get<1>(g_map.findPath(start, {103, 100, 7}, 10000, Mwk::PathFindAllowCreatures)),
              Mwk::PathFindResultFound)
        << "a not-pathable goal";
}

TEST_F(PathFindingTest, RoutesCostWhatAPlainDijkstraFinds)
{
    std::mt19937 random(7);
    int found = 0;
    for (uint32_t grid = 1; grid <= 100; ++grid) {
        SCOPED_TRACE(grid);
        // The grids share the same squares, so what the last one recorded is dropped first.
        g_minimap.clean();
        const MinimapGridShape shape{.origin = kFar, .width = 14, .height = 12, .seed = grid, .wallsPerHundred = 25};
        fillMinimapGrid(shape);
        const Position start = kFar.translated(random() % shape.width, random() % shape.height);
        const Position goal = kFar.translated(random() % shape.width, random() % shape.height);
        // The fill may have put a wall on the start, so it is made walkable. The goal may stay a
        // wall, which ends as no route.
        remember(start, {1, 255, 10});
        if (start == goal) continue;

        const double expected = dijkstraRouteCost(start, goal);
        const auto [steps, result] = g_map.findPath(start, goal, 100000, 0);
        if (expected < 0) {
            EXPECT_EQ(result, Mwk::PathFindResultNoPath);
            continue;
        }
        ASSERT_EQ(result, Mwk::PathFindResultFound);
        ++found;
        double cost = 0;
        Position at = start;
        for (const Mwk::Direction step : steps) {
            at = at.translatedToDirection(step);
            const MinimapTile& tile = g_minimap.getTile(at);
            EXPECT_FALSE(tile.hasFlag(MinimapTileNotWalkable)) << "a wall crossed";
            // The square entered is charged, not the start: at speed 10 a straight step costs 1
            // and a diagonal 3.
            cost += tile.speed * 10.0 * (step < 4 ? 1 : 3) / 100;
        }
        EXPECT_EQ(at, goal);
        // Costs are compared rather than steps, since different routes can tie.
        EXPECT_NEAR(cost, expected, 1e-3);
    }
    // Keeps the test from passing on grids that merely agree there is no route.
    EXPECT_GT(found, 50) << "most grids have a route";
}

} // namespace
