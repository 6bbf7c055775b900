#include "framework/app/eventdispatcher.h"
#include "framework/app/threadpool.h"
#include "pathfindingtesting.h"
#include "support/dispatcherpump.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

// The route search on the pool, its answer brought back by pumping the logic dispatcher.
class AsyncPathFindingTest : public PathFindingTest
{
public:
    void SetUp() override
    {
        PathFindingTest::SetUp();
        m_pump.emplace();
    }
    void TearDown() override
    {
        m_pump.reset();
        PathFindingTest::TearDown();
    }

    // The result the callback was handed, after the one call it gets.
    PathFindResultPtr search(const Position& start, const Position& goal)
    {
        PathFindResultPtr answer;
        int calls = 0;
        g_map.findPathAsync(start, goal, [&](const PathFindResultPtr& result) {
            answer = result;
            ++calls;
        });
        EXPECT_TRUE(m_pump->pumpUntil([&] { return calls > 0; }));
        m_pump->pump();
        EXPECT_EQ(calls, 1) << "the callback runs exactly once";
        return answer ? answer : std::make_shared<PathFindResult>();
    }

    DispatcherPump& pump() { return *m_pump; }

private:
    std::optional<DispatcherPump> m_pump;
};

TEST_F(AsyncPathFindingTest, TheEntryTestsAnswerWithoutSearching)
{
    groundArea({98, 98, 7}, {105, 102, 7});
    put({103, 100, 7}, ThingFlagAttrNotWalkable);
    creature({104, 100, 7}, false);
    remember(kFar, {MinimapTileWasSeen | MinimapTileNotWalkable, 255, 10});
    const struct
    {
        const char* name;
        Position start;
        Position goal;
        Mwk::PathFindResult status;
    } cases[] = {
        {"the same position", kCentre, kCentre, Mwk::PathFindResultSamePosition},
        {"another floor is no path, never another floor", kCentre, {100, 100, 6}, Mwk::PathFindResultNoPath},
        {"an aware goal without a tile", kCentre, {100, 106, 7}, Mwk::PathFindResultNoPath},
        {"an aware goal that is a wall", kCentre, {103, 100, 7}, Mwk::PathFindResultNoPath},
        {"an aware goal a creature blocks", kCentre, {104, 100, 7}, Mwk::PathFindResultNoPath},
        {"a remembered goal that is not walkable", kFar.translated(-3, 0), kFar, Mwk::PathFindResultNoPath},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PathFindResultPtr result = search(c.start, c.goal);
        EXPECT_EQ(result->status, c.status);
        EXPECT_TRUE(result->path.empty());
        EXPECT_EQ(result->complexity, 0);
        EXPECT_EQ(result->origin, c.start);
        EXPECT_EQ(result->destination, c.goal);
    }
}

TEST_F(AsyncPathFindingTest, LiveTilesAreWallsUnlessWalkableWithCreaturesAndPathableOrTheGoal)
{
    // Three rows of ground; the middle row is the straight way to the goal.
    groundArea({100, 99, 7}, {106, 101, 7});
    creature({102, 100, 7}, false);
    put({104, 100, 7}, ThingFlagAttrNotPathable);
    put({106, 100, 7}, ThingFlagAttrNotPathable);
    const Position goal{106, 100, 7};
    EXPECT_EQ(g_map.makeRouteSnapshot(kCentre, goal)->size(), 7u * 3u - 1u) << "every tile of the floor but the start";
    EXPECT_TRUE(g_map.makeRouteSnapshot(Position(), goal)->empty()) << "a start off the map has no floor";

    const PathFindResultPtr result = search(kCentre, goal);
    ASSERT_EQ(result->status, Mwk::PathFindResultFound) << "a walkable goal that is not pathable is reached";
    EXPECT_GT(result->complexity, 0);
    Position at = kCentre;
    for (const Mwk::Direction step : result->path) {
        at = at.translatedToDirection(step);
        EXPECT_NE(at, Position(102, 100, 7)) << "the creature's square is a wall";
        if (at != goal) {
            EXPECT_NE(at, Position(104, 100, 7)) << "a square that is not pathable is a wall";
        }
    }
    EXPECT_EQ(at, goal);
}

TEST_F(AsyncPathFindingTest, ARouteIntoUnseenSquaresEndsAtTheLastSeenOne)
{
    // Seen squares east of the start, then three the minimap never recorded, the last of them the goal.
    for (int x = 0; x <= 3; ++x)
        remember(kFar.translated(x, 0), {MinimapTileWasSeen, 255, 10});
    const PathFindResultPtr result = search(kFar, kFar.translated(6, 0));
    EXPECT_EQ(result->status, Mwk::PathFindResultFound);
    EXPECT_EQ(result->path, Steps(3, Mwk::East));
}

TEST_F(AsyncPathFindingTest, AGoalThatCannotBeReachedSpendsTheWholeBudget)
{
    // The goal itself is open, the squares around it are remembered walls; everything else is unseen and open.
    const Position goal = kFar;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx != 0 || dy != 0) remember(goal.translated(dx, dy), {MinimapTileWasSeen | MinimapTileNotWalkable, 255, 10});
    const PathFindResultPtr result = search(goal.translated(-5, 0), goal);
    EXPECT_EQ(result->status, Mwk::PathFindResultNoPath);
    EXPECT_TRUE(result->path.empty());
    EXPECT_EQ(result->complexity, routesearch::kBudget);
}

TEST(RouteRelaxation, ANodeIsImprovedOnlyByMoreThanFiftyAndNotAfterALongUnseenRun)
{
    const Position goal{110, 100, 7};
    const RouteNode current{.cost = 100, .total = 1000, .position = {100, 100, 7}, .steps = 4, .unseenRun = 7};
    // East of current: h = 9, a straight step costs cost + 9 x 50 over current's total.
    const struct
    {
        const char* name;
        float total;
        int unseenRun;
        bool improved;
        int unseenRunAfter;
    } cases[] = {
        {"met for the first time, unseen", routesearch::kUnreached, 1, true, 8},
        {"seen squares stay seen", routesearch::kUnreached, 0, true, 0},
        {"a run of 50 is still improved", routesearch::kUnreached, 50, true, 8},
        {"a run above 50 never is", routesearch::kUnreached, 51, false, 51},
        {"a wall's total of 0", 0, 0, false, 0},
        {"lowered by exactly 50", 1000 + 100 + 450 + 50, 0, false, 0},
        {"lowered by a little more", 1000 + 100 + 450 + 51, 0, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RouteNode node{.cost = 100, .total = c.total, .position = {101, 100, 7}, .unseenRun = c.unseenRun};
        EXPECT_EQ(routesearch::relax(current, node, 1, 0, goal), c.improved);
        EXPECT_EQ(node.unseenRun, c.unseenRunAfter);
        EXPECT_EQ(node.previous, c.improved ? &current : nullptr);
        EXPECT_EQ(node.steps, c.improved ? 5 : 0);
        if (c.improved) {
            EXPECT_FLOAT_EQ(node.total, 1550);
        }
    }
    // A diagonal step counts the square's cost and the distance three times; h is at least 5.
    RouteNode diagonal{.cost = 100, .total = routesearch::kUnreached, .position = {109, 101, 7}};
    ASSERT_TRUE(routesearch::relax(current, diagonal, 1, 1, goal));
    EXPECT_FLOAT_EQ(diagonal.total, 1000 + 300 + 5 * 50 * 3);
}

// The callback's last release may free the local player, a Lua object: it must happen on the logic thread. The
// dispatcher is polled as soon as the answer is posted, while the worker may still be ending its task; a copy
// kept by the task is then released last, on the worker, in some of the many rounds.
TEST_F(AsyncPathFindingTest, TheCallbackIsReleasedOnTheLogicThread)
{
    struct Probe
    {
        explicit Probe(std::atomic<int>& wrongThreads) : wrongThreads(wrongThreads) {}
        ~Probe()
        {
            if (std::this_thread::get_id() != logicThread) ++wrongThreads;
        }
        std::atomic<int>& wrongThreads;
        std::thread::id logicThread{std::this_thread::get_id()};
    };
    std::atomic<int> wrongThreads{0};
    for (int round = 0; round < 2000; ++round) {
        auto probe = std::make_shared<Probe>(wrongThreads);
        const std::weak_ptr<Probe> watched = probe;
        int calls = 0;
        g_map.findPathAsync(kFar, kFar, [probe = std::move(probe), &calls](const PathFindResultPtr&) { ++calls; });
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (calls == 0 && std::chrono::steady_clock::now() < giveUp)
            g_dispatcher.poll();
        g_asyncPool.wait();
        g_dispatcher.poll();
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(watched.expired());
    }
    EXPECT_EQ(wrongThreads.load(), 0);
}

} // namespace
