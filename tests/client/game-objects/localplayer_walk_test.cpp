/*
 * Tests how the local player steps ahead of the server, has steps confirmed or refused, and
 * follows routes to a distant square. The fixture's player stores each route search until the test
 * answers it, and the session keeps the messages for sent(). Time moves through the manual clock
 * and runFor, so a test can look one millisecond before a deadline and again at it. Reading
 * events, moves or messages also empties them, which is why some reads only discard. Tests that
 * loop undo the step and the lock after each case.
 */
#include "client/game-objects/creaturetesting.h"
#include "client/game-objects/localplayer.h"
#include "client/map/mapobserver.h"
#include "support/sendspy.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;
using Steps = std::vector<Mwk::Direction>;

// A speed of 500 on grounds of 100 with a beat of 50: 200 ms a step.
constexpr uint16_t kPlayerSpeed = 500;
constexpr int kPlayerStepMs = 200;
const Position kPlayerEast = kStart.translated(1, 0);

// The local player with the route search stood in for: each search waits until the test answers it.
class WalkingPlayer final : public LocalPlayer
{
public:
    struct Search
    {
        Position start;
        Position destination;
        PathFindCallback callback;
    };

    // Answers the oldest search not answered yet, as the pool's search would.
    void answer(Mwk::PathFindResult status, const Steps& path = {})
    {
        // A failing ASSERT_LT leaves only answer(), so the test body runs on with no callback
        // made.
        ASSERT_LT(m_answered, searches.size()) << "no search waits for an answer";
        const Search& search = searches[m_answered++];
        // Origin and destination are copied from the search being answered, so the result names
        // its own request even when the player has since asked for another route.
        auto result = std::make_shared<PathFindResult>();
        result->status = status;
        result->path = path;
        result->origin = search.start;
        result->destination = search.destination;
        search.callback(result);
    }
    // The difference is unsigned, so it must not be read once searches has been cleared after some
    // answers.
    size_t unanswered() const { return searches.size() - m_answered; }

    using LocalPlayer::retryAutoWalk;

    std::vector<Search> searches;

protected:
    // Nothing is computed here and no answer comes by itself: the auto walk keeps waiting until
    // answer() runs the stored callback.
    void findAutoWalkPath(const Position& start, const Position& destination, PathFindCallback callback) override
    {
        searches.push_back({start, destination, std::move(callback)});
    }

private:
    size_t m_answered{0};
};

// What a map view hears of the player's square.
class TileObserver final : public MapObserver
{
public:
    void onTileUpdate(const Position& position, const ThingPtr& /*thing*/, TileOperation operation) override
    {
        updates.push_back({position, operation});
    }
    void onCameraMove(const Point& /*offset*/) override {}
    void onGlobalLightChange(const Light& /*light*/) override {}
    void followCreature(const CreaturePtr& /*creature*/) override {}

    std::vector<std::pair<Position, TileOperation>> updates;
};

// The player in a session of g_game that keeps what is sent, on grounds of 100 around its start, recording its
// walking events.
class LocalPlayerWalk : public CreatureTest
{
protected:
    void SetUp() override
    {
        CreatureTest::SetUp();
        g_lua.registerClass<WalkingPlayer, LocalPlayer>();
        game().clientVersion(1300).protocolVersion(1300).serverBeat(50).walkMaxSteps(1);
        // Lays 24 squares, a 5 by 5 block without the start. Longer routes have no ground under
        // them; the tests teleport along those instead of walking.
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if (dx != 0 || dy != 0) ground(kStart.translated(dx, dy), 100);
        m_player = placed<WalkingPlayer>(kStart, 100);
        m_player->setSpeed(kPlayerSpeed);
        m_player->setHealthPercent(100);
        record(*m_player, {"onWalkFinish", "onCancelWalk", "onAutoWalkFail"});
        setGlobal("player", std::static_pointer_cast<LocalPlayer>(m_player));
        run(R"(
            trail = {}
            player.onPositionChange = function(_, new, old)
                table.insert(trail, old.x .. ',' .. old.y .. '>' .. new.x .. ',' .. new.y)
            end
        )");
        m_session.emplace();
        // The session must exist before g_game is pointed at its protocol. TearDown goes the other
        // way: g_game lets go of protocol and player before either is reset.
        game().online(true).session(m_session->protocol, m_player);
        // Long enough after the player's making that its first step may start.
        clock().advance(1000);
        // Throws away whatever was sent so far, so a test's first sent() holds only its own
        // messages.
        m_session->protocol->take();
    }
    void TearDown() override
    {
        run("player = nil");
        // The searches never answered hold the player.
        m_player->searches.clear();
        m_player->stopAutoWalk();
        m_player->stopWalk();
        game().online(false).session(nullptr, nullptr);
        m_session.reset();
        m_player.reset();
        CreatureTest::TearDown();
    }

    WalkingPlayer& player() { return *m_player; }
    // The server moves the player to a neighbouring square, as its move message does.
    void serverStep(const Position& to)
    {
        // Makes the coming appearance count as a walk from the old square. serverTeleport leaves
        // this out, and the player is simply put on the new square.
        m_player->allowAppearWalk();
        g_map.removeThing(m_player);
        g_map.addThing(m_player, to, -1);
        pump();
    }
    // The server puts the player on a square that is no step away.
    void serverTeleport(const Position& to)
    {
        g_map.removeThing(m_player);
        g_map.addThing(m_player, to, -1);
        pump();
    }
    // The moves the scripts saw since the last look, as "from x,y>to x,y".
    std::string moves()
    {
        const std::string seen = trail();
        clearTrail();
        return seen;
    }
    // The messages g_game sent since the last look.
    std::vector<std::string> sent() { return m_session->protocol->take(); }

private:
    std::shared_ptr<WalkingPlayer> m_player;
    std::optional<SendSpySession> m_session;
};

TEST_F(LocalPlayerWalk, TheWalkAheadLimitDecidesWhenTheNextStepMayStart)
{
    struct Case
    {
        uint8_t walkMaxSteps;
        std::vector<bool> allowed;
    };
    const Case cases[] = {
        // Each step waits for the server.
        {0, {true, false, false, false}},
        // Up to two queued before a step: three steps ahead.
        {2, {true, true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.walkMaxSteps));
        game().walkMaxSteps(c.walkMaxSteps);
        std::vector<bool> allowed;
        for (size_t i = 0; i < c.allowed.size(); ++i) {
            allowed.push_back(player().canWalk());
            // Steps are taken only when allowed, so the number of true answers is also the number
            // of squares gone east: 1 with a limit of 0, 3 with a limit of 2.
            if (allowed.back()) player().preWalk(Mwk::East);
        }
        EXPECT_EQ(allowed, c.allowed);
        EXPECT_EQ(player().getPosition(), kStart.translated(std::count(allowed.begin(), allowed.end(), true), 0));

        // The server confirms the first step: with no limit the next one may start once it has been walked.
        serverStep(kPlayerEast);
        if (c.walkMaxSteps == 0) {
            // The confirmation clears the step ahead at once, but the 200 ms the step takes still
            // hold back the next one.
            EXPECT_FALSE(player().isPreWalking());
            EXPECT_FALSE(player().canWalk()) << "the step's animation still runs";
            runFor(kPlayerStepMs);
            EXPECT_TRUE(player().canWalk());
        }
        // Back to the start, nothing ahead.
        serverTeleport(kStart);
        // cancelWalk locks walking as well, so the lock is lifted and a second is run; no lock or
        // timer should reach the next case.
        player().cancelWalk();
        player().unlockWalk();
        runFor(1000, 50);
    }
}

TEST_F(LocalPlayerWalk, TheWalkLockOnlyGrowsAndAStepMayIgnoreItButNotDeath)
{
    const int64_t lockedAt = clock().millis();
    player().lockWalk(500);
    // A shorter lock must not cut a longer one: after 500 and then 100 the player is still locked
    // at 499 ms and free at 500.
    player().lockWalk(100);
    struct Case
    {
        int64_t after;
        bool locked;
    };
    for (const Case& c : {Case{0, true}, Case{499, true}, Case{500, false}}) {
        SCOPED_TRACE(c.after);
        // advance takes a difference, so the time already passed is subtracted: the three passes
        // move the clock by 0, 499 and 1 ms.
        clock().advance(lockedAt + c.after - clock().millis());
        EXPECT_EQ(player().isWalkLocked(), c.locked);
        EXPECT_EQ(player().canWalk(), !c.locked);
        EXPECT_TRUE(player().canWalk(true));
    }
    player().lockWalk(300);
    player().unlockWalk();
    EXPECT_FALSE(player().isWalkLocked());

    player().lockWalk(300);
    player().setHealthPercent(0);
    EXPECT_FALSE(player().canWalk(true)) << "the dead do not walk";
}

TEST_F(LocalPlayerWalk, TheServerConfirmsTheOldestStepOrReplacesThemAll)
{
    game().walkMaxSteps(2);
    player().preWalk(Mwk::East);
    player().preWalk(Mwk::East);
    EXPECT_EQ(moves(), "100,100>101,100 101,100>102,100");

    // The move to x 101 matches the oldest of the two steps, so only that one is taken off. The
    // player stays shown at x 102 and does not jump back.
    serverStep(kPlayerEast);
    EXPECT_EQ(player().getPosition(), kStart.translated(2, 0)) << "one step is still ahead";
    EXPECT_FALSE(player().isServerWalking());
    EXPECT_EQ(moves(), "") << "the confirmed move was shown already";

    // The server moves the player elsewhere: what was ahead is forgotten and the server's walk is shown. The move
    // reaches the player while a step is still ahead, so the scripts do not hear it.
    serverStep(kPlayerEast.translated(0, 1));
    // The server's square 101, 101 is not the awaited 102, 100, so the remaining step is dropped
    // and a walk from 101, 100 begins, as getLastStepFromPosition shows.
    EXPECT_FALSE(player().isPreWalking());
    EXPECT_EQ(player().getPosition(), kPlayerEast.translated(0, 1));
    EXPECT_TRUE(player().isWalking());
    EXPECT_EQ(player().getLastStepFromPosition(), kPlayerEast);
    EXPECT_EQ(moves(), "");
    runFor(3 * kPlayerStepMs, 10);
    EXPECT_EQ(calls(), Calls{"onWalkFinish()"});
    EXPECT_FALSE(player().isServerWalking());
}

TEST_F(LocalPlayerWalk, UnconfirmedStepsAreDroppedAfterTheStepOrThePingAndAMarginAtMostASecond)
{
    struct Case
    {
        int64_t ping;
        int delay;
    };
    // The wait is the longer of the step's 200 ms and the ping, plus 100, and at most 1000. Pings
    // of -1 and 50 give 200 + 100 = 300, a ping of 400 gives 500, and 2000 would give 2100 but is
    // cut to 1000.
    for (const Case& c : {Case{-1, 300}, Case{50, 300}, Case{400, 500}, Case{2000, 1000}}) {
        SCOPED_TRACE(c.ping);
        game().ping(c.ping);
        // A marker that is not 0, so the check below can tell that dropping the steps resets it.
        g_game.setMapDescriptionDuration(123);
        player().preWalk(Mwk::East);
        runFor(c.delay - 1);
        EXPECT_TRUE(player().isPreWalking());
        runFor(1);
        EXPECT_FALSE(player().isPreWalking());
        EXPECT_EQ(player().getPosition(), kStart);
        EXPECT_EQ(g_game.getMapDescriptionDuration(), 0);
        runFor(1000, 50);
    }
}

TEST_F(LocalPlayerWalk, SomeoneWhoCannotBePassedOnTheSquareAheadUndoesTheStep)
{
    // The passable creature is the counterpart: the step stays ahead, no lock is set and the start
    // square gets no Cleaned update.
    for (const bool passable : {true, false}) {
        SCOPED_TRACE(passable);
        const auto other = std::make_shared<Creature>();
        other->setPassable(passable);
        g_map.addThing(other, kPlayerEast, -1);
        const auto observer = std::make_shared<TileObserver>();
        g_map.addMapView(observer);
        // Discards what was recorded so far, so that the checks see only what preWalk causes.
        calls();
        moves();

        player().preWalk(Mwk::East);
        EXPECT_EQ(player().isPreWalking(), passable);
        EXPECT_EQ(player().isWalkLocked(), !passable);
        const std::pair<Position, TileOperation> cleaned{kStart, TileOperation::Cleaned};
        EXPECT_EQ(std::count(observer->updates.begin(), observer->updates.end(), cleaned), passable ? 0 : 1);
        if (!passable) {
            EXPECT_FALSE(player().isWalking());
            EXPECT_EQ(calls(), Calls{"onWalkFinish()"}) << "no turn and no onCancelWalk without a direction";
            EXPECT_EQ(moves(), "100,100>101,100") << "the step was shown before it was undone";
            EXPECT_EQ(player().getDirection(), Mwk::East);
        }

        g_map.removeMapView(observer);
        g_map.removeThing(other);
        player().cancelWalk();
        player().unlockWalk();
        runFor(1000, 50);
    }
}

TEST_F(LocalPlayerWalk, ARefusedStepWithoutAnAutoWalkTurnsThePlayerAndTellsTheScripts)
{
    player().preWalk(Mwk::East);
    calls();
    player().cancelWalk(Mwk::North);
    // Without an auto walk a refusal is final: the step ahead is dropped, the player turns the way
    // given, north being 0, and onWalkFinish comes before onCancelWalk.
    EXPECT_FALSE(player().isPreWalking());
    EXPECT_FALSE(player().isWalking());
    EXPECT_TRUE(player().isWalkLocked());
    EXPECT_EQ(player().getDirection(), Mwk::North);
    EXPECT_EQ(calls(), (Calls{"onWalkFinish()", "onCancelWalk(0)"}));
    // The refusal locks walking for 250 ms: still locked at 249, free at 250.
    runFor(249);
    EXPECT_TRUE(player().isWalkLocked());
    runFor(1);
    EXPECT_FALSE(player().isWalkLocked());
}

TEST_F(LocalPlayerWalk, AnAutoWalkToWhereThePlayerStandsSearchesNothing)
{
    // Being there already counts as success, so a result of true does not mean that a walk is
    // under way.
    EXPECT_TRUE(player().autoWalk(kStart));
    EXPECT_TRUE(player().searches.empty());
    EXPECT_FALSE(player().isAutoWalking());
    EXPECT_FALSE(player().isWalkLocked());

    EXPECT_TRUE(player().autoWalk(kStart.translated(5, 0)));
    ASSERT_EQ(player().searches.size(), 1u);
    EXPECT_EQ(player().searches[0].start, kStart);
    EXPECT_TRUE(player().isAutoWalking());
    EXPECT_TRUE(player().isWalkLocked()) << "a new auto walk locks single steps briefly";
}

TEST_F(LocalPlayerWalk, ALongRouteIsSentAs127StepsAndTheRestIsPlannedWhereTheyEnd)
{
    const Position destination = kStart.translated(300, 0);
    player().autoWalk(destination);
    player().answer(Mwk::PathFindResultFound, Steps(300, Mwk::East));
    const std::vector<std::string> messages = sent();
    ASSERT_EQ(messages.size(), 1u);
    // Two leading bytes and then one for each step, 129 in all. In the check below 7f is the count
    // of 127 and 01 the first step, east.
    ASSERT_EQ(messages[0].size(), 2u + 127u);
    EXPECT_EQ(hexOf({messages[0].substr(0, 3)}), "64 7f 01");

    // Somewhere on the way nothing happens; where the steps sent end, the rest of the way is planned.
    serverTeleport(kStart.translated(60, 0));
    EXPECT_EQ(player().searches.size(), 1u);
    // The sent part ends 127 squares east, so the new search starts there and keeps the first
    // destination. That leaves 300 - 127 = 173 steps for the answer below.
    serverTeleport(kStart.translated(127, 0));
    ASSERT_EQ(player().searches.size(), 2u);
    EXPECT_EQ(player().searches[1].start, kStart.translated(127, 0));
    EXPECT_EQ(player().searches[1].destination, destination);

    // The second part is complete: arriving ends the auto walk.
    player().answer(Mwk::PathFindResultFound, Steps(173, Mwk::East));
    serverTeleport(destination);
    EXPECT_FALSE(player().isAutoWalking());
    EXPECT_EQ(player().searches.size(), 2u);
}

TEST_F(LocalPlayerWalk, ARouteThatEndsBeforeUnseenSquaresIsPlannedAgainFromItsEnd)
{
    const Position destination = kStart.translated(10, 0);
    player().autoWalk(destination);
    // Four steps fit easily into one message, so it is the path ending 6 squares short of the
    // destination, and not the limit of 127, that calls for the second search.
    player().answer(Mwk::PathFindResultFound, Steps(4, Mwk::East));
    serverTeleport(kStart.translated(4, 0));
    ASSERT_EQ(player().searches.size(), 2u);
    EXPECT_EQ(player().searches[1].start, kStart.translated(4, 0));
}

TEST_F(LocalPlayerWalk, AFailedRouteFailsAtOnceUnlessAStepWasRefusedThenRetriesAFewTimesBeforeFailing)
{
    const Position destination = kStart.translated(5, 0);
    // No retry is due: a route not found, or found with no step before the unseen squares, fails at once.
    for (const Mwk::PathFindResult status : {Mwk::PathFindResultNoPath, Mwk::PathFindResultFound}) {
        SCOPED_TRACE(static_cast<int>(status));
        player().autoWalk(destination);
        // The path defaults to empty, which makes Found a route without a step; it fails like
        // NoPath but is reported with its own status.
        player().answer(status);
        EXPECT_EQ(calls(), Calls{"onAutoWalkFail(" + std::to_string(status) + ")"});
        EXPECT_FALSE(player().isAutoWalking());
        EXPECT_TRUE(sent().empty());
    }

    // A refused step on the way plans again after 200 ms; failed routes then retry after 300, 400 and 500 ms, and
    // the auto walk fails.
    player().autoWalk(destination);
    player().answer(Mwk::PathFindResultFound, Steps(5, Mwk::East));
    sent();
    player().cancelWalk();
    EXPECT_EQ(hexOf(sent()), "69") << "the server is told to stop";
    runFor(199);
    EXPECT_EQ(player().unanswered(), 0u);
    runFor(1);
    EXPECT_EQ(player().unanswered(), 1u);
    // Each failed answer leads to one more search, after a wait 100 ms longer than the last.
    // TooComplex in the middle round is treated like NoPath. The three rounds use up the retries,
    // so the fourth failed answer, given below, ends the auto walk.
    for (const int delay : {300, 400, 500}) {
        SCOPED_TRACE(delay);
        player().answer(delay == 400 ? Mwk::PathFindResultTooComplex : Mwk::PathFindResultNoPath);
        EXPECT_TRUE(player().isAutoWalking());
        runFor(delay - 1);
        EXPECT_EQ(player().unanswered(), 0u);
        runFor(1);
        EXPECT_EQ(player().unanswered(), 1u);
    }
    EXPECT_EQ(calls(), Calls{});
    player().answer(Mwk::PathFindResultNoPath);
    EXPECT_EQ(calls(), Calls{"onAutoWalkFail(4)"});
    EXPECT_FALSE(player().isAutoWalking());
    runFor(1000, 50);
    EXPECT_EQ(player().unanswered(), 0u);
}

TEST_F(LocalPlayerWalk, AStaleAnswerIsIgnored)
{
    player().autoWalk(kStart.translated(5, 0));
    player().autoWalk(kStart.translated(0, 5));
    // answer() takes the oldest search, so this route leads to the first destination, which the
    // second autoWalk has replaced. Sending it would take the player to the wrong place.
    player().answer(Mwk::PathFindResultFound, Steps(5, Mwk::East));
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(player().getAutoWalkDestination(), kStart.translated(0, 5));
    player().stopAutoWalk();
    player().answer(Mwk::PathFindResultNoPath);
    EXPECT_EQ(calls(), Calls{}) << "a stopped auto walk does not fail";
}

TEST_F(LocalPlayerWalk, RefusedStepsOfAnAutoWalkAreRetriedFourTimesThenTheWalkEnds)
{
    player().autoWalk(kStart.translated(5, 0));
    // No time passes in the loop, so no planned retry gets to search and only the refusals count.
    // Four keep the auto walk alive and the fifth ends it; each of the five sends a stop.
    for (int retry = 0; retry < 4; ++retry) {
        SCOPED_TRACE(retry);
        player().cancelWalk(Mwk::East);
        EXPECT_TRUE(player().isAutoWalking());
    }
    EXPECT_EQ(calls(), Calls{});
    player().cancelWalk(Mwk::East);
    EXPECT_FALSE(player().isAutoWalking());
    EXPECT_EQ(calls(), Calls{"onCancelWalk(1)"});
    EXPECT_EQ(hexOf(sent()), "69 | 69 | 69 | 69 | 69");
    EXPECT_FALSE(player().retryAutoWalk());
    // Longer than the 200 ms after which a refused step is planned again, so a retry left over
    // from the loop would show as a second search.
    runFor(300);
    EXPECT_EQ(player().searches.size(), 1u) << "an auto walk that gave up is not planned again";
}

TEST_F(LocalPlayerWalk, TheFirstStepOfAnAutoWalkPathIsTakenAheadWhereThePlayerStandsAtItsStartAndMayStep)
{
    // South of the square ahead someone stands in the way; north of it there is no tile.
    const auto other = std::make_shared<Creature>();
    g_map.addThing(other, kPlayerEast.translated(0, 1), -1);
    g_map.cleanTile(kPlayerEast.translated(0, -1));
    ASSERT_FALSE(g_map.getTile(kPlayerEast.translated(0, -1)));
    struct Case
    {
        const char* what;
        bool stepAhead;
        bool stepEnded;
        Position start;
        Mwk::Direction first;
        Position after;
    };
    // Only the first row meets every condition and moves on to x 102. Each later row breaks one:
    // no step ahead, a start that is not where the step ends, a step unfinished, a blocked square
    // or a missing tile. An ended step has run 250 ms, between the 200 it takes and the 300 at
    // which it would be dropped unconfirmed.
    const Case cases[] = {
        {"a step ahead ends at the start and is walked", true, true, kPlayerEast, Mwk::East, kPlayerEast.translated(1, 0)},
        {"nothing ahead", false, true, kStart, Mwk::East, kStart},
        {"the step ahead ends elsewhere", true, true, kStart, Mwk::East, kPlayerEast},
        {"the step ahead is still being walked", true, false, kPlayerEast, Mwk::East, kPlayerEast},
        {"someone in the way one step on", true, true, kPlayerEast, Mwk::South, kPlayerEast},
        {"no tile one step on", true, true, kPlayerEast, Mwk::North, kPlayerEast},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.stepAhead) player().preWalk(Mwk::East);
        // Past the step's last update, short of the wait for the server.
        if (c.stepEnded) runFor(kPlayerStepMs + 50);
        // Hands the path to g_game directly, so no search takes part and the start can differ from
        // where the player is shown.
        g_game.autoWalk({static_cast<uint8_t>(c.first)}, c.start);
        EXPECT_EQ(player().getPosition(), c.after);
        EXPECT_EQ(sent().size(), 1u) << "the path is sent in every case";

        player().cancelWalk();
        player().unlockWalk();
        runFor(1000, 50);
    }
    g_map.removeThing(other);
}

TEST_F(LocalPlayerWalk, AStepSentWithExactlyOneStepAheadRestartsTheStepTimer)
{
    game().walkMaxSteps(2);
    // The first step sent restarts it whatever is ahead, and disarms it.
    g_game.forceWalk(Mwk::East);
    sent();
    for (const size_t ahead : {0u, 1u, 2u}) {
        SCOPED_TRACE(ahead);
        // Lets time pass on the step timer, so that 0 elapsed can only mean a restart by the
        // forceWalk below. That is expected with one step ahead, not with none or two.
        clock().advance(500);
        for (size_t i = 0; i < ahead; ++i)
            player().preWalk(Mwk::East);
        g_game.forceWalk(Mwk::East);
        EXPECT_EQ(hexOf(sent()), "66");
        EXPECT_EQ(game().stepTimerElapsed() == 0, ahead == 1) << game().stepTimerElapsed();

        player().cancelWalk();
        player().unlockWalk();
        runFor(1000, 50);
    }
}

TEST_F(LocalPlayerWalk, ScriptsLockStepAndAutoWalkThePlayer)
{
    run("player:lockWalk(300)");
    EXPECT_EQ(eval("player:isWalkLocked()"), "true");
    EXPECT_EQ(eval("player:canWalk()"), "false");
    EXPECT_EQ(eval("player:canWalk(true)"), "true");
    run("player:unlockWalk()");
    EXPECT_EQ(eval("player:isWalkLocked()"), "false");

    // Direction 1 is east, so the scripts read x 101 at once although the server has confirmed
    // nothing.
    run("player:preWalk(1)");
    EXPECT_EQ(eval("player:isPreWalking()"), "true");
    EXPECT_EQ(eval("player:getPosition().x"), "101");
    EXPECT_EQ(eval("player:isServerWalking()"), "false");

    // The search for this destination is never answered, so the auto walk stays on until the
    // script stops it.
    EXPECT_EQ(eval("player:autoWalk({x = 110, y = 100, z = 7})"), "true");
    EXPECT_EQ(eval("player:isAutoWalking()"), "true");
    run("player:stopAutoWalk()");
    EXPECT_EQ(eval("player:isAutoWalking()"), "false");
}

using LocalPlayerAutoWalk = CreatureTest;

TEST_F(LocalPlayerAutoWalk, TheRouteIsPlannedOnThePoolAndSentFromTheLogicThread)
{
    game().clientVersion(1300).protocolVersion(1300).serverBeat(50);
    // Ground is laid only to the east, which leaves the straight line as the route and makes the
    // message predictable.
    for (int dx = 1; dx <= 3; ++dx)
        ground(kStart.translated(dx, 0), 100);
    const auto player = placed<LocalPlayer>(kStart, 100);
    SendSpySession session;
    game().online(true).session(session.protocol, player);
    session.protocol->take();

    EXPECT_TRUE(player->autoWalk(kStart.translated(3, 0)));
    // This player is a plain LocalPlayer, so the search is the real one. The pump has to see both
    // the search and its answer through, because the message is read right after it.
    pump();
    EXPECT_EQ(hexOf(session.protocol->take()), "64 03 01 01 01");
    EXPECT_TRUE(player->isAutoWalking()) << "until the player arrives";
    // g_game has to let go of the protocol and the player before both go out of scope here.
    game().online(false).session(nullptr, nullptr);
}

} // namespace
