#include "client/game/gameconfig.h"
#include "client/map/mapobserver.h"
#include "framework/app/eventdispatcher.h"
#include "creaturetesting.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

const Position kEast = kStart.translated(1, 0);

// A speed of 220 on a ground speed of 150 with a beat of 50: 700 ms a step, 21.875 ms a pixel.
constexpr uint16_t kSpeed = 220;
constexpr int kStepMs = 700;

// What a map view hears while the creature walks.
class WalkObserver final : public MapObserver
{
public:
    void onTileUpdate(const Position& position, const ThingPtr& thing, TileOperation operation) override
    {
        if (operation == TileOperation::Cleaned) cleaned.push_back({position, thing});
    }
    void onCameraMove(const Point& offset) override { cameraMoves.push_back(offset); }
    void onGlobalLightChange(const Light& /*light*/) override {}
    void followCreature(const CreaturePtr& /*creature*/) override {}

    std::vector<std::pair<Position, ThingPtr>> cleaned;
    std::vector<Point> cameraMoves;
};

// The local player with steps of its own walked ahead of the server.
class QueuingLocalPlayer final : public LocalPlayer
{
public:
    void queue(int steps)
    {
        for (int i = 0; i < steps; ++i)
            m_preWalks.push_back(m_position);
    }
};

// The jump's height as drawn: whole pixels, the same on both axes.
std::pair<long, long> jumpPixels(const Creature& creature)
{
    return {std::lround(creature.getJumpOffset().x), std::lround(creature.getJumpOffset().y)};
}
const std::pair<long, long> kTop{30, 30};
const std::pair<long, long> kLanded{0, 0};

class CreatureWalk : public CreatureTest
{
protected:
    void SetUp() override
    {
        CreatureTest::SetUp();
        game().clientVersion(1300).serverBeat(50);
    }
    void TearDown() override
    {
        Creature::setSpeedFormula(0, 0, 0);
        g_gameConfig.setForceNewWalkingFormula(true);
        CreatureTest::TearDown();
    }

    // A creature of speed 220 on the start square, with a ground of speed 150 on each square around it.
    template <class T = Creature> std::shared_ptr<T> walker()
    {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (dx != 0 || dy != 0) ground(kStart.translated(dx, dy), 150);
        const auto creature = placed<T>(kStart);
        creature->setSpeed(kSpeed);
        return creature;
    }
    // The server moves the creature one square, shown as a step.
    void step(const CreaturePtr& creature, const Position& to)
    {
        creature->allowAppearWalk();
        g_map.removeThing(creature);
        g_map.addThing(creature, to, -1);
        pump();
    }
    // Runs the dispatcher a millisecond at a time until the step has ended, the clock left at its end.
    void walkToEnd(const CreaturePtr& creature)
    {
        for (int t = 0; t < 10 * kStepMs && creature->isWalking(); ++t)
            runFor(1);
        ASSERT_FALSE(creature->isWalking());
    }
};

TEST_F(CreatureWalk, TheStepDurationFollowsGroundSpeedBeatVersionAndDiagonalFactor)
{
    constexpr int kNoTile = -1;
    constexpr int kNoGround = -2;
    struct Case
    {
        const char* what;
        uint16_t speed;
        int groundSpeed;
        uint16_t beat;
        uint16_t version;
        bool forceNewFormula;
        uint16_t duration;
        uint16_t walkDuration;
        uint16_t diagonal;
    };
    const Case cases[] = {
        {"rounded up to the beat", 220, 150, 50, 1300, true, 700, 16, 2100},
        {"an old version without the new formula", 220, 150, 50, 800, false, 681, 16, 1362},
        {"an old version with the new formula", 220, 150, 50, 800, true, 700, 16, 2100},
        {"a ground of speed 0", 220, 0, 50, 1300, true, 700, 16, 2100},
        {"no tile", 220, kNoTile, 50, 1300, true, 700, 16, 2100},
        {"a tile without ground", 220, kNoGround, 50, 1300, true, 500, 15, 1500},
        {"a beat of 0 leaves it unrounded", 220, 150, 0, 1300, true, 681, 16, 2043},
        {"speed 1 stays at the top", 1, 150, 50, 1300, true, 65535, 16, 65535},
        {"speed 2 stays at the top", 2, 150, 50, 1300, true, 65535, 16, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game().clientVersion(c.version).serverBeat(c.beat);
        g_gameConfig.setForceNewWalkingFormula(c.forceNewFormula);
        const auto creature = placed(kStart);
        if (c.groundSpeed >= 0) ground(kEast, static_cast<uint16_t>(c.groundSpeed));
        if (c.groundSpeed == kNoGround) g_map.getOrCreateTile(kEast);
        creature->setSpeed(c.speed);

        EXPECT_EQ(creature->getStepDuration(true, Mwk::East), c.duration);
        EXPECT_EQ(creature->getStepCache().walkDuration, c.walkDuration);
        EXPECT_EQ(creature->getStepCache().diagonalDuration, c.diagonal);
        g_map.clean();
        pump();
    }
}

TEST_F(CreatureWalk, TheSpeedFormulaGivesTheStepSpeedAlsoForASpeedSetWhileItWasOff)
{
    // 100 ln(220 + 10) + 0.5 gives 544: 150,000 / 544 = 275, rounded up to 300.
    const auto before = walker();
    game().features({Mwk::GameCreatureSpeedFormula});
    Creature::setSpeedFormula(100, 10, 1e-9);
    const auto after = walker();

    EXPECT_EQ(after->getStepDuration(true, Mwk::East), 300) << "set while the formula is on";
    EXPECT_EQ(before->getStepDuration(true, Mwk::East), 300) << "set while it was off";
}

TEST_F(CreatureWalk, AStepSlidesTheCreatureFromTheOldSquareToTheNew)
{
    struct Case
    {
        const char* what;
        Position to;
        Point start;
        Point half;
    };
    const Case cases[] = {
        {"east", kEast, {-32, 0}, {-16, 0}},
        {"north", kStart.translated(0, -1), {0, 32}, {0, 16}},
        {"south-west", kStart.translated(-1, 1), {32, -32}, {16, -16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto creature = walker();
        step(creature, c.to);
        EXPECT_TRUE(creature->isWalking());
        EXPECT_EQ(creature->getWalkOffset(), c.start);
        // The updates come every 16 ms; the one at 352 ms has walked 16 pixels.
        runFor(352);
        EXPECT_EQ(creature->getWalkOffset(), c.half);
        int left = std::abs(c.half.x) + std::abs(c.half.y);
        for (int t = 352; t < kStepMs + 16 && creature->isWalking(); ++t) {
            runFor(1);
            const int now = std::abs(creature->getWalkOffset().x) + std::abs(creature->getWalkOffset().y);
            EXPECT_LE(now, left) << "never back, at " << t;
            left = now;
        }
        EXPECT_FALSE(creature->isWalking()) << "the update after 700 ms ends it";
        EXPECT_EQ(creature->getWalkOffset(), Point(0, 0));
        EXPECT_EQ(creature->getWalkingTile(), nullptr);
        g_map.clean();
        pump();
    }
}

TEST_F(CreatureWalk, TheWalkingTileSwitchesUnderTheDrawnCreatureAndAFollowedOneTellsTheViews)
{
    for (const bool followed : {false, true}) {
        SCOPED_TRACE(followed ? "followed" : "not followed");
        const auto observer = std::make_shared<WalkObserver>();
        g_map.addMapView(observer);
        const auto creature = walker();
        creature->setCameraFollowing(followed);
        step(creature, kEast);
        EXPECT_EQ(creature->getWalkingTile(), g_map.getTile(kStart)) << "drawn from the old square at first";

        // The update at 32 ms has walked the first pixel.
        runFor(40);
        EXPECT_EQ(creature->getWalkingTile(), g_map.getTile(kEast));
        std::vector<Position> cleaned;
        for (const auto& [position, thing] : observer->cleaned) {
            cleaned.push_back(position);
            EXPECT_EQ(thing, creature);
        }
        const std::vector<Position> expected = followed ? std::vector<Position>{kStart, kEast} : std::vector<Position>{};
        EXPECT_EQ(cleaned, expected);
        EXPECT_EQ(observer->cameraMoves.empty(), !followed);
        walkToEnd(creature);
        EXPECT_EQ(creature->getWalkingTile(), nullptr);
        g_map.removeMapView(observer);
        g_map.clean();
        pump();
    }
}

TEST_F(CreatureWalk, ACameraFollowedCreatureAdvancesOnEveryPass)
{
    for (const bool followed : {false, true}) {
        SCOPED_TRACE(followed);
        const auto creature = walker();
        creature->setCameraFollowing(followed);
        step(creature, kEast);
        // A pass at 30 ms (1 pixel walked), then one at 44 ms (2 pixels), before the other's next timer at 46.
        runFor(30, 30);
        runFor(14, 14);
        EXPECT_EQ(creature->getWalkOffset(), Point(followed ? -30 : -31, 0));
        g_map.clean();
        runFor(kStepMs + 16, 10);
    }
}

TEST_F(CreatureWalk, TheShutdownEndsWhileAFollowedCreatureWalksAndFreesIt)
{
    auto creature = walker();
    creature->setCameraFollowing(true);
    step(creature, kEast);
    ASSERT_TRUE(creature->isWalking());
    const std::weak_ptr<Creature> watched = creature;

    // The clock stands still, as it does while the program shuts down: the step never ends by itself.
    g_dispatcher.shutdown();
    g_map.clean();
    creature.reset();
    EXPECT_TRUE(watched.expired()) << "its dropped walk update still holds it";
    g_dispatcher.init(); // the test's pump shuts it down again at the end
}

TEST_F(CreatureWalk, CleaningTheMapMidStepFreesTheCreatureAndTheSquareItIsDrawnOver)
{
    // A script may put a new tile where one was: the old one leaves the map, the creature still drawn over it.
    enum class Over { TheSquareItLeft, ItsOwnSquare, ASquareTheMapReplaced, ItsOwnSquareTheMapReplaced };
    enum class Ending {
        // A script cleans the map; the dispatcher runs on.
        ScriptCleans,
        // The client shuts down: the dispatcher stops, then the game ends and the map. The map's centre is
        // where the creature walks, so the game's end keeps those squares and the map's end drops them...
        ShutDownNearTheCentre,
        // ... or is nowhere, so the game's end sweeps them away first.
        ShutDownAwayFromTheCentre,
    };
    struct Case
    {
        const char* what;
        bool localPlayer;
        // Known to the map by its id, as the protocol's creatures are; otherwise a script put it on a tile.
        bool known;
        Over over;
        Ending ending;
        // What the creature's deferred disappearance tells the scripts when the dispatcher runs it.
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"known, over the square it left", false, true, Over::TheSquareItLeft, Ending::ScriptCleans, {"onDisappear()"}},
        {"the local player", true, true, Over::ItsOwnSquare, Ending::ScriptCleans, {"onWalkFinish()", "onDisappear()"}},
        {"a script's, over the square it left", false, false, Over::TheSquareItLeft, Ending::ScriptCleans, {}},
        {"known, over the square it left, at shut-down", false, true, Over::TheSquareItLeft,
         Ending::ShutDownNearTheCentre, {}},
        {"known, over its own square, at shut-down", false, true, Over::ItsOwnSquare, Ending::ShutDownNearTheCentre, {}},
        {"known, over a square the map replaced, at shut-down", false, true, Over::ASquareTheMapReplaced,
         Ending::ShutDownNearTheCentre, {}},
        {"known, swept away at shut-down", false, true, Over::ItsOwnSquare, Ending::ShutDownAwayFromTheCentre, {}},
        {"the local player at shut-down", true, true, Over::TheSquareItLeft, Ending::ShutDownNearTheCentre, {}},
        {"a script's, over the square it left, at shut-down", false, false, Over::TheSquareItLeft,
         Ending::ShutDownNearTheCentre, {}},
        {"a script's, over its own square, at shut-down", false, false, Over::ItsOwnSquare,
         Ending::ShutDownNearTheCentre, {}},
        {"a script's, swept away at shut-down", false, false, Over::ItsOwnSquare, Ending::ShutDownAwayFromTheCentre, {}},
        {"a script's, over a square the map replaced, swept away at shut-down", false, false,
         Over::ASquareTheMapReplaced, Ending::ShutDownAwayFromTheCentre, {}},
        {"a script's, over its own square the map replaced, at shut-down", false, false,
         Over::ItsOwnSquareTheMapReplaced, Ending::ShutDownNearTheCentre, {}},
        {"known, over its own square the map replaced, at shut-down", false, true, Over::ItsOwnSquareTheMapReplaced,
         Ending::ShutDownNearTheCentre, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_map.setCentralPosition(c.ending == Ending::ShutDownAwayFromTheCentre ? Position() : kStart);
        CreaturePtr creature = c.localPlayer ? walker<LocalPlayer>() : walker();
        if (c.localPlayer) g_game.setLocalPlayer(std::static_pointer_cast<LocalPlayer>(creature));
        if (c.known) {
            creature->setId(7);
            g_map.addCreature(creature);
        }
        step(creature, kEast);
        // The first pixel walked draws it from its own square.
        const bool overItsOwn = c.over == Over::ItsOwnSquare || c.over == Over::ItsOwnSquareTheMapReplaced;
        if (overItsOwn) runFor(40);
        if (c.over == Over::ASquareTheMapReplaced) g_map.createTile(kStart);
        if (c.over == Over::ItsOwnSquareTheMapReplaced) g_map.createTile(kEast);
        ASSERT_TRUE(creature->isWalking());
        ASSERT_EQ(creature->getWalkingTile()->getPosition(), overItsOwn ? kEast : kStart);
        const std::weak_ptr<Creature> watchedCreature = creature;
        const std::weak_ptr<Tile> watchedTile = creature->getWalkingTile();
        record(*creature, {"onWalkFinish", "onDisappear"});
        // Only the map, the game, the step and the scripts hold it now: one freed on the way must not trouble the end.
        creature.reset();

        if (c.ending == Ending::ScriptCleans) {
            g_map.clean();
            EXPECT_EQ(calls(), std::vector<std::string>{}) << "the scripts hear of it when the dispatcher runs";
            runFor(kStepMs + 16, 4);
            // The session's end lets go of the player.
            g_game.setLocalPlayer(nullptr);
        } else {
            g_dispatcher.shutdown();
            g_game.terminate();
            g_map.terminate();
        }
        EXPECT_EQ(calls(), c.calls);
        // The calls handed the creature to the scripts.
        g_lua.collectGarbage();
        EXPECT_TRUE(watchedCreature.expired()) << "the creature is held still";
        EXPECT_TRUE(watchedTile.expired()) << "the square it was drawn over is held still";
        if (c.ending != Ending::ScriptCleans) g_dispatcher.init(); // the test's pump shuts it down again at the end
        g_map.clean();
    }
    g_map.setCentralPosition(Position());
}

TEST_F(CreatureWalk, ATurnWaitsForTheStepToEnd)
{
    const auto creature = walker();
    creature->turn(Mwk::North);
    EXPECT_EQ(creature->getDirection(), Mwk::North) << "at once while standing";

    step(creature, kEast);
    creature->turn(Mwk::West);
    runFor(kStepMs - 1);
    EXPECT_EQ(creature->getDirection(), Mwk::East);
    walkToEnd(creature);
    EXPECT_EQ(creature->getDirection(), Mwk::West);
}

TEST_F(CreatureWalk, TheLegsStandOneBeatAfterAStepUnlessAnotherFollows)
{
    for (const bool another : {false, true}) {
        SCOPED_TRACE(another ? "another step" : "no other step");
        const auto creature = walker();
        ground(kEast.translated(1, 0), 150);
        step(creature, kEast);
        walkToEnd(creature);
        EXPECT_NE(creature->getWalkAnimationPhase(), 0);
        runFor(20);
        if (another) step(creature, kEast.translated(1, 0));
        // The beat of 50 ms after the end: no walk update of the second step falls on it.
        runFor(30);
        if (another)
            EXPECT_NE(creature->getWalkAnimationPhase(), 0);
        else
            EXPECT_EQ(creature->getWalkAnimationPhase(), 0);
        g_map.clean();
        runFor(kStepMs);
    }
}

TEST_F(CreatureWalk, TheLegPhasesCountTheStandingFrameOnlyWithoutEnhancedAnimations)
{
    struct Case
    {
        bool enhanced;
        std::set<int> phases;
    };
    const Case cases[] = {{false, {1, 2}}, {true, {1, 2, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enhanced);
        if (c.enhanced) g_game.enableFeature(Mwk::GameThingAnimators);
        const auto creature = walker();
        step(creature, kEast);
        std::set<int> seen;
        for (int t = 0; t < kStepMs; ++t) {
            seen.insert(creature->getWalkAnimationPhase());
            runFor(1);
        }
        EXPECT_EQ(seen, c.phases);
        g_map.clean();
        runFor(100);
    }
}

TEST_F(CreatureWalk, AStepAtSpeedZeroWaitsForASpeed)
{
    const auto creature = walker();
    creature->setSpeed(0);
    EXPECT_EQ(creature->getStepDuration(), 0);
    step(creature, kEast);
    runFor(1000, 10);
    EXPECT_TRUE(creature->isWalking());
    EXPECT_EQ(creature->getWalkedPixels(), 0);
    EXPECT_EQ(creature->getWalkOffset(), Point(-32, 0));

    creature->setSpeed(kSpeed);
    EXPECT_FALSE(creature->isWalking()) << "the step's time has long run out at the new speed";
}

TEST_F(CreatureWalk, StaticWalkingMovesTheLegsAndEndsWithTheCreature)
{
    auto creature = std::make_shared<Creature>();
    creature->setOutfit(looks::creature(looks::kWalker), false);
    creature->setStaticWalking(300);
    std::set<int> seen;
    for (int t = 0; t < 400; ++t) {
        runFor(1);
        seen.insert(creature->getWalkAnimationPhase());
    }
    // A foot every 150 ms: standing first, then the two walking phases.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));

    creature->setStaticWalking(0);
    EXPECT_EQ(creature->getWalkAnimationPhase(), 0);

    creature->setStaticWalking(300);
    const std::weak_ptr<Creature> gone = creature;
    creature.reset();
    runFor(40);
    EXPECT_TRUE(gone.expired()) << "the animation let the creature go";
}

TEST_F(CreatureWalk, AJumpRisesToItsHeightAtHalfTimeAndLandsAtTheEnd)
{
    const auto creature = walker();
    creature->jump(30, 600);
    runFor(100);
    creature->jump(60, 600);
    runFor(200);
    EXPECT_EQ(jumpPixels(*creature), kTop) << "the second jump was ignored";
    runFor(300);
    EXPECT_EQ(creature->getJumpOffset(), PointF(0, 0));

    // A followed creature's jump updates move the camera: one that starts nothing moves nothing.
    const auto observer = std::make_shared<WalkObserver>();
    g_map.addMapView(observer);
    creature->setCameraFollowing(true);
    struct Case
    {
        int height;
        int duration;
    };
    for (const Case& c : {Case{0, 600}, Case{30, 0}, Case{30, -5}}) {
        SCOPED_TRACE(std::to_string(c.height) + ", " + std::to_string(c.duration));
        creature->jump(c.height, c.duration);
        runFor(50);
        EXPECT_EQ(creature->getJumpOffset(), PointF(0, 0));
        EXPECT_TRUE(observer->cameraMoves.empty()) << "nothing started";
    }
    creature->setCameraFollowing(false);
    g_map.removeMapView(observer);
    creature->jump(30, 600);
    runFor(300);
    EXPECT_EQ(jumpPixels(*creature), kTop);
    runFor(300);
    EXPECT_EQ(jumpPixels(*creature), kLanded);
}

TEST_F(CreatureWalk, WithSmoothElevationTheStepRisesOntoAnElevatedSquare)
{
    struct Case
    {
        bool smooth;
        int atHalfTime;
    };
    for (const Case& c : {Case{false, 8}, Case{true, 4}}) {
        SCOPED_TRACE(c.smooth);
        if (c.smooth) g_game.enableFeature(Mwk::GameSmoothWalkElevation);
        const auto creature = placed(kStart);
        creature->setSpeed(kSpeed);
        ground(kEast, 150, 8);
        EXPECT_EQ(creature->getDrawElevation(), 0) << "standing";
        step(creature, kEast);
        runFor(kStepMs / 2);
        EXPECT_EQ(creature->getDrawElevation(), c.atHalfTime);
        runFor(kStepMs);
        EXPECT_EQ(creature->getDrawElevation(), 8);
        g_map.clean();
        pump();
    }
}

TEST_F(CreatureWalk, AFollowedLocalPlayerWaitsTenMillisecondsPerQueuedStep)
{
    g_lua.registerClass<QueuingLocalPlayer, LocalPlayer>();
    struct Case
    {
        const char* what;
        bool followed;
        int queued;
        uint16_t duration;
    };
    const Case cases[] = {
        {"not followed", false, 2, 700},
        {"followed, nothing queued", true, 0, 710},
        {"followed, three queued", true, 3, 730},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto player = walker<QueuingLocalPlayer>();
        player->queue(c.queued);
        player->setCameraFollowing(c.followed);
        EXPECT_EQ(player->getStepDuration(true, Mwk::East), c.duration);
        g_map.clean();
        pump();
    }
    const auto monster = walker<Monster>();
    monster->setCameraFollowing(true);
    EXPECT_EQ(monster->getStepDuration(true, Mwk::East), 700) << "only the local player";
}

} // namespace
