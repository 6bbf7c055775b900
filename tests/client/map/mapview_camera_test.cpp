/*
 * Checks where a map view puts its camera and which floors it shows from there. The camera tests
 * follow creatures, shift the view by pixels or report walk steps, then read back the position,
 * the viewport or the part of the framebuffer to be shown. The floor tests set a camera, lay tiles
 * in the global map where a roof is wanted, and ask for the first and last visible floor or a
 * floor's fade level. A creature's pose reaches the view only once onCameraMove is called, so the
 * order of pose, move and updateRect matters. Both suites are aliases of one fixture, and tests
 * that alter g_map's central position or build roofs put it back.
 */
#include "client/map/tile.h"
#include "client/map/tiletesting.h"
#include "mapviewtesting.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// The creature is only told its position and is not added to the map, which is enough for a camera
// to follow it.
std::shared_ptr<PosedCreature> creatureAt(const Position& position)
{
    auto creature = std::make_shared<PosedCreature>();
    creature->placeAt(position);
    return creature;
}

} // namespace

using MapViewCamera = MapViewTest;

TEST_F(MapViewCamera, FollowingSwitchingAndUnfollowingMoveTheCamera)
{
    const auto view = makeView();
    EXPECT_FALSE(view->getCameraPosition().isValid()) << "no creature and no position yet";

    const auto first = creatureAt(kStart);
    view->followCreature(first);
    EXPECT_EQ(view->getCameraPosition(), kStart);
    EXPECT_TRUE(first->isCameraFollowing());

    // On another floor than kStart, so the switch has to carry the floor along with x and y.
    const Position second{120, 110, 6};
    const auto other = creatureAt(second);
    view->followCreature(other);
    EXPECT_FALSE(first->isCameraFollowing());
    EXPECT_TRUE(other->isCameraFollowing());
    EXPECT_EQ(view->getFollowingCreature(), other);
    EXPECT_EQ(view->getCameraPosition(), second);

    // The creature walks on; the camera goes with it.
    other->placeAt(second.translated(1, 0));
    EXPECT_EQ(view->getCameraPosition(), second.translated(1, 0));

    // Unfollowing keeps the camera where the creature stood.
    view->followCreature(nullptr);
    EXPECT_FALSE(other->isCameraFollowing());
    EXPECT_FALSE(view->getFollowingCreature());
    EXPECT_EQ(view->getCameraPosition(), second.translated(1, 0));

    // With nobody followed, unfollowing goes to the map's central position.
    g_map.setCentralPosition({300, 301, 7});
    // The same call as before with another effect: the earlier one ended the following and left
    // the camera in place, while this one finds nobody to let go.
    view->followCreature(nullptr);
    EXPECT_EQ(view->getCameraPosition(), Position(300, 301, 7));
    // The central position belongs to the global map and would otherwise reach the tests that
    // follow.
    g_map.setCentralPosition({});
}

TEST_F(MapViewCamera, AViewThatGoesAwayLetsGoOfTheCreatureItFollowed)
{
    // A creature still marked as followed steps on every logic iteration for a camera that no longer exists.
    const auto creature = creatureAt(kStart);
    // The view is a temporary, destroyed at the end of this statement, so its destructor has
    // already run when the next line looks at the creature.
    makeView()->followCreature(creature);
    EXPECT_FALSE(creature->isCameraFollowing());
}

TEST_F(MapViewCamera, MovingInPixelsMovesWholeTilesAndKeepsTheRest)
{
    const auto view = makeView();
    view->setCameraPosition(kStart);
    const struct
    {
        Point by;
        Position camera;
        // Pixels short of a whole tile, with their sign, carried into the next step. Tiles are 32
        // pixels: 40 moves one tile and keeps 8; 20 more makes 28 and moves none; 4 more makes 32,
        // the next tile. Going back, -70 is two tiles and -6 left over.
        Point kept;
    } steps[] = {
        {{40, 0}, {101, 100, 7}, {8, 0}},
        {{20, -31}, {101, 100, 7}, {28, -31}},
        {{4, -1}, {102, 99, 7}, {0, 0}},
        {{-70, 65}, {100, 101, 7}, {-6, 1}},
    };
    // The steps build on one another, so a row's expected values hold only after the rows before
    // it.
    for (const auto& step : steps) {
        SCOPED_TRACE(std::to_string(step.by.x) + "," + std::to_string(step.by.y));
        view->move(step.by.x, step.by.y);
        EXPECT_EQ(view->getCameraPosition(), step.camera);
        EXPECT_EQ(view->getMoveOffset(), step.kept);
        EXPECT_TRUE(view->isRectDirty());
    }
}

TEST_F(MapViewCamera, AWalkingFollowedCreatureUsesTheViewportOfItsDirection)
{
    const auto view = makeView();
    const auto creature = creatureAt(kStart);
    view->followCreature(creature);
    const auto& viewports = view->getViewports();
    // Packs the four sides as the view does, one byte each with left lowest: 8, 6, 8, 6 becomes
    // 0x06080608.
    const auto packed = [](const AwareRange& range) {
        return static_cast<uint32_t>(range.left) | range.top << 8 | range.right << 16 | range.bottom << 24;
    };

    // The pose comes first because the view reads the creature's walking state and direction while
    // it handles the move.
    creature->pose({0, -8}, true, Mwk::North);
    view->onCameraMove({0, -8});
    EXPECT_EQ(view->getCurrentViewport(), packed(viewports[Mwk::North]));
    creature->pose({8, 8}, true, Mwk::SouthEast);
    view->onCameraMove({8, 8});
    EXPECT_EQ(view->getCurrentViewport(), packed(viewports[Mwk::SouthEast]));
    // The direction is still SouthEast, but a creature that stands gets entry 8, the standing
    // viewport, whichever way it faces.
    creature->pose({}, false, Mwk::SouthEast);
    view->onCameraMove({});
    EXPECT_EQ(view->getCurrentViewport(), packed(viewports[8]));
}

TEST_F(MapViewCamera, AWalkStepShiftsTheSourceAtTheNextCameraMove)
{
    const auto view = makeView();
    const auto creature = creatureAt(kStart);
    view->followCreature(creature);
    const Rect rect(0, 0, 480, 352);
    view->updateRect(rect);
    ASSERT_EQ(view->getFramebufferSource().topLeft(), Point(32, 32));

    // The rectangle is not mapped again until the walk tells the view that the camera moved.
    creature->pose({-12, 0}, true, Mwk::West);
    // Same rectangle and no reported move, so the earlier mapping is kept although the pose has
    // changed.
    view->updateRect(rect);
    EXPECT_EQ(view->getFramebufferSource().topLeft(), Point(32, 32));
    view->onCameraMove({-12, 0});
    view->updateRect(rect);
    // The walk offset is added to the source's corner: 32 - 12 = 20 across, while 32 stays as it
    // is downwards.
    EXPECT_EQ(view->getFramebufferSource().topLeft(), Point(20, 32));
}

using MapViewFloors = MapViewTest;

TEST_F(MapViewFloors, UndergroundTheFloorsReachTheAwareRangeAroundTheCamera)
{
    // The setup's underground floor is the one below the sea (8), so it bounds the first floor from above.
    const struct
    {
        uint8_t z;
        uint8_t first;
        uint8_t last;
    } cases[] = {
        {9, 8, 11},
        {12, 10, 14},
        {14, 12, 15},
        {15, 13, 15},
    };
    const auto view = makeView();
    // The range is two floors either way, held between 8 and 15. From 9 the upper end would be 7
    // and is raised to 8; from 14 the lower end would be 16 and is cut to 15.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.z);
        view->setCameraPosition({100, 100, c.z});
        EXPECT_EQ(view->calcFirstVisibleFloor(true), c.first);
        EXPECT_EQ(view->calcLastVisibleFloor(), c.last);
    }
}

TEST_F(MapViewFloors, ALockedFloorIsTheFirstAndBoundsTheLast)
{
    const auto view = makeView();
    view->setCameraPosition({100, 100, 7});
    view->lockVisibleFloor(3);
    EXPECT_EQ(view->calcFirstVisibleFloor(true), 3);
    EXPECT_EQ(view->calcLastVisibleFloor(), 7);
    // A lock below the camera's floor pushes the last floor down with it, from 7 to 10, so the
    // last never lies above the first.
    view->lockVisibleFloor(10);
    EXPECT_EQ(view->calcLastVisibleFloor(), 10);
    view->unlockVisibleFloor();
    // With the lock gone and nothing built overhead, the view opens up to floor 0 again.
    EXPECT_EQ(view->calcFirstVisibleFloor(true), 0);
    // Without a camera the sea floor.
    view->setCameraPosition({});
    EXPECT_EQ(view->calcFirstVisibleFloor(true), 7);
    EXPECT_EQ(view->calcLastVisibleFloor(), 7);
}

TEST_F(MapViewFloors, ARoofOverTheCameraHidesTheFloorsAboveIt)
{
    const Position camera{100, 100, 7};
    const auto groundType = kinds::ground();
    // The projectile flag is what makes a square block the look in the cases below.
    const auto wallType = makeType(ThingCategoryItem, bits({ThingFlagAttrOnBottom, ThingFlagAttrBlockProjectile}));
    const auto bottomType = kinds::bottom();
    const auto put = [](const Position& position, const ThingTypePtr& type) {
        g_map.getOrCreateTile(position)->addThing(std::make_shared<TestItem>("thing", type), -1);
    };
    // One view serves all the cases: the first floor is worked out from the map's present tiles at
    // each call, so building after the camera is set is enough.
    const auto view = makeView();
    view->setCameraPosition(camera);
    const struct
    {
        const char* name;
        std::function<void()> build;
        // The floor just beneath the roof, or 0 without one: a ground on 7 - 2 = 5 gives 6, a
        // bottom thing on 7 - 3 = 4 gives 5. The ground at 101, 101 on floor 6 counts because a
        // floor is drawn one square up and left for each level it is higher, which lands it on the
        // camera's square.
        uint8_t first;
    } cases[] = {
        {"open sky", [] {}, 0},
        {"a ground two floors up, right above", [&] { put(camera.translated(0, 0, -2), groundType); }, 6},
        {"a ground one floor up, drawn over the camera", [&] { put({101, 101, 6}, groundType); }, 7},
        {"a ground above a look-possible neighbour",
         [&] {
             put({101, 100, 7}, groundType);
             // The roof lies over the neighbour and not over the camera, yet still limits the
             // view, because that neighbour can be looked through.
             put({101, 100, 5}, groundType);
         },
         6},
        // A neighbour that blocks the look is left out; the centre is asked however it is.
        {"a ground above a neighbour that blocks the look",
         [&] {
             put({101, 100, 7}, wallType);
             put({101, 100, 5}, groundType);
         },
         0},
        // Free view where the look is blocked: a bottom thing above a blocked centre limits the view.
        {"a bottom thing above a centre that blocks the look",
         [&] {
             put(camera, wallType);
             put(camera.translated(0, 0, -3), bottomType);
         },
         5},
        {"the same bottom thing above an open centre",
         [&] {
             put(camera, groundType);
             // Only the centre differs from the case before: with a ground there instead of a
             // wall, the same bottom thing no longer counts.
             put(camera.translated(0, 0, -3), bottomType);
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A roof left from the previous case would hide floors in this one.
        g_map.clean();
        c.build();
        EXPECT_EQ(view->calcFirstVisibleFloor(true), c.first);
        EXPECT_EQ(view->calcFirstVisibleFloor(false), 0) << "unchecked, every floor above is shown";
    }
    g_map.clean();
}

TEST_F(MapViewFloors, FloorsFadeOnlyInTheFadingMode)
{
    const auto view = makeView();
    view->setCameraPosition({100, 100, 7});
    auto& floors = view->getFloors();
    // All timers start from the same moment, so the clock's advance is the time each floor has
    // been fading.
    for (VisibleFloor& floor : floors)
        floor.fadeTimer.restart();
    clock().advance(125);
    EXPECT_EQ(view->getFadeLevel(5), 1.0f) << "normal mode";

    view->setFloorViewMode(Mwk::FloorViewFade);
    // The first visible floor is 0 until the visible tiles are rebuilt: every floor fades in.
    EXPECT_FLOAT_EQ(view->getFadeLevel(5), 0.25f);
    // The fade lasts 500 in all: 125 gave a quarter, and 375 more completes it. Going past that
    // would give 2 if the level were not capped at 1.
    clock().advance(375);
    EXPECT_FLOAT_EQ(view->getFadeLevel(5), 1.0f);
    clock().advance(500);
    EXPECT_FLOAT_EQ(view->getFadeLevel(5), 1.0f) << "held at the end";

    view->setFloorFading(0);
    // Restarted so that the full level cannot come from time already passed. A fading time of 0
    // must give 1 at once, with no division by it.
    floors[5].fadeTimer.restart();
    EXPECT_EQ(view->getFadeLevel(5), 1.0f) << "no fading time";
    EXPECT_EQ(view->getFadeLevel(200), 1.0f) << "no such floor";
}

TEST_F(MapViewCamera, CleaningTheHighlightedSquareReleasesTheHighlight)
{
    const auto view = makeView();
    const TilePtr highlighted = g_map.getOrCreateTile(kStart);
    // Selected by hand so that the release can be seen on the tile as well as in the view.
    highlighted->select();
    view->setHighlightTile(highlighted);

    view->onTileUpdate(kStart.translated(1, 0), nullptr, TileOperation::Cleaned);
    EXPECT_EQ(view->getHighlightTile(), highlighted) << "another square";
    view->onTileUpdate(kStart, nullptr, TileOperation::Removed);
    EXPECT_EQ(view->getHighlightTile(), highlighted) << "a removal is no clean";

    // Square and operation must both match: the two calls before each had one of them wrong and
    // left the highlight alone.
    view->onTileUpdate(kStart, nullptr, TileOperation::Cleaned);
    EXPECT_FALSE(view->getHighlightTile());
    EXPECT_FALSE(highlighted->isSelected());
    EXPECT_TRUE(view->isUpdateVisibleTilesPending());
}
