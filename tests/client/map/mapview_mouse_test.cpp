/*
 * Checks how a map view turns the pointer into game terms: a screen point into a map position,
 * that position into the tile pointed at, and the tile into a highlight or a cursor. The fixture
 * registers a view with the shared map, and prepare() lays out its rectangle and visible tiles;
 * tests that add items call it again before they ask the view about them. Tests that swap in a
 * fake mouse hand g_mouse back at the end.
 */
#include "client/game-objects/monster.h"
#include "client/game-objects/npc.h"
#include "client/map/mapview.h"
#include "framework/platform/inputevent.h"
#include "support/fakemouse.h"
#include "tiletesting.h"
#include "visibletilestesting.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr Position kMouseCamera{100, 100, 7};
// 480 x 352 is 15 x 11 squares of 32 pixels, so a square is one map tile at its own size. The
// rectangle's edges are inclusive: right() is 479 and bottom() is 351.
const Rect kMouseScreen{0, 0, 480, 352};

// A 15 × 11 view of 32-pixel squares on the test's map, prepared as for a frame.
class MapViewMouseTest : public TileTest
{
protected:
    void SetUp() override
    {
        TileTest::SetUp();
        view = std::make_shared<MapView>([] { return 1 << 16; });
        g_map.addMapView(view);
        placeItem(kMouseCamera, scantypes::ground());
        view->setCameraPosition(kMouseCamera);
        prepare();
    }
    // Undoes SetUp in reverse: the shared map lets go of the view before the view is dropped and
    // the base fixture cleans up.
    void TearDown() override
    {
        g_map.removeMapView(view);
        view.reset();
        TileTest::TearDown();
    }
    // The rectangle comes first, then preLoad, as in a real frame. Call it again after the map
    // changes, so that the view's cached floors and tiles match the items now placed.
    void prepare()
    {
        view->updateRect(kMouseScreen);
        view->preLoad();
    }

    std::shared_ptr<MapView> view;
};

TEST_F(MapViewMouseTest, PointsMapToTheSquaresShownUnderThem)
{
    struct Case
    {
        Point point;
        Position expected;
    };
    // The camera's square is the eighth across and the sixth down, so the corners are 7 and 5
    // squares away. A point one pixel past an edge gives the default Position, which callers can
    // tell from a real square.
    const std::vector<Case> cases = {
        {kMouseScreen.center(), kMouseCamera},
        {kMouseScreen.topLeft(), kMouseCamera.translated(-7, -5)},
        {kMouseScreen.bottomRight(), kMouseCamera.translated(7, 5)},
        {{kMouseScreen.left() - 1, kMouseScreen.top()}, Position{}},
        {{kMouseScreen.right() + 1, kMouseScreen.bottom()}, Position{}},
        {{kMouseScreen.left(), kMouseScreen.bottom() + 1}, Position{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        EXPECT_EQ(view->getPosition(c.point), c.expected);
    }
}

// On a screen of two pixels to the interface's point the view's rectangle is in pixels: the point is doubled first.
TEST_F(MapViewMouseTest, PointsAreScaledByTheWindowsDisplayDensity)
{
    FakeMouse pointer({});
    pointer.window.setDisplayDensity(2.0f);
    view->setMouse(pointer.mouse);
    const Point centre = kMouseScreen.center();
    struct Case
    {
        Point point;
        Position expected;
    };
    // With right() at 479, the point 479 / 2 = 239 doubles to 478, still in the last column, while
    // 240 doubles to 480, just outside. The undoubled corner lands far outside, so a missing or
    // repeated scaling fails here.
    const std::vector<Case> cases = {
        {{centre.x / 2, centre.y / 2}, kMouseCamera},
        {{0, 0}, kMouseCamera.translated(-7, -5)},
        {{kMouseScreen.right() / 2, kMouseScreen.bottom() / 2}, kMouseCamera.translated(7, 5)},
        {{kMouseScreen.right() / 2 + 1, 0}, Position{}},
        {{kMouseScreen.right(), kMouseScreen.bottom()}, Position{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        EXPECT_EQ(view->getPosition(c.point), c.expected);
    }
    // The view belongs to the fixture and outlives the local fake, so it gets the global mouse
    // back. An ASSERT added above would return early and skip this line.
    view->setMouse(g_mouse);
}

TEST_F(MapViewMouseTest, ARoofAboveIsPointedAtOnlyWhenClickable)
{
    const Position pointed = kMouseCamera.translated(5, 4);
    placeItem(pointed, scantypes::ground());
    // A floor up is drawn one square further up and left, so the tile that appears over (5, 4)
    // stands at (6, 5) on the floor above.
    const Position roof = pointed.translated(1, 1, -1);
    placeItem(roof, scantypes::common());
    prepare();
    // Floor numbers fall with height. Were the roof's floor not among the visible ones, the next
    // check would pass without looking through anything.
    ASSERT_LT(view->getCachedFirstVisibleFloor(), roof.z);
    EXPECT_EQ(view->getTile(pointed), g_map.getTile(pointed)) << "a roof without ground is looked through";

    // The same tile now has ground as well, which makes it clickable, so it wins over the square
    // below it.
    placeItem(roof, scantypes::ground());
    prepare();
    EXPECT_EQ(view->getTile(pointed), g_map.getTile(roof));
    EXPECT_EQ(view->getTile(Position{}), nullptr);
}

TEST_F(MapViewMouseTest, ReleasingShiftSwitchesTheHighlightAtOnce)
{
    const Position pointed = kMouseCamera.translated(5, 4);
    placeItem(pointed, scantypes::ground());
    const Position roof = pointed.translated(1, 1, -1);
    placeItem(roof, scantypes::ground());
    prepare();
    view->setDrawHighlightTarget(true);
    // The pointed position is given once. The key events below set none, so the view must work out
    // the highlight again from what it remembers.
    view->setMousePosition(pointed);
    view->onMouseMove(pointed);
    EXPECT_EQ(view->getHighlightTile(), g_map.getTile(pointed)) << "without Shift the exact square";

    InputEvent event;
    event.keyboardModifiers = Fw::KeyboardShiftModifier;
    // The event travels through the shared map, which reaches the view because SetUp registered it
    // there. No mouse movement follows, so the changed modifier alone has to switch the highlight.
    g_map.notifyInputEvent(event);
    EXPECT_EQ(view->getHighlightTile(), g_map.getTile(roof)) << "with Shift the tile looked through to";

    event.keyboardModifiers = Fw::KeyboardNoModifier;
    g_map.notifyInputEvent(event);
    EXPECT_EQ(view->getHighlightTile(), g_map.getTile(pointed));
}

// The cursor follows the first row of the table whose name the scripts registered.
TEST_F(MapViewMouseTest, TheCursorShowsTheFirstRegisteredRowForWhatTheTileHolds)
{
    const auto container = scantypes::make(bits({ThingFlagAttrContainer}));
    const Position monsterOverContainer = kMouseCamera.translated(1, 0);
    placeItem(monsterOverContainer, scantypes::ground());
    placeItem(monsterOverContainer, container);
    g_map.getTile(monsterOverContainer)->addThing(std::make_shared<Monster>(), -1);
    const Position npcOverContainer = kMouseCamera.translated(2, 0);
    placeItem(npcOverContainer, scantypes::ground());
    placeItem(npcOverContainer, container);
    g_map.getTile(npcOverContainer)->addThing(std::make_shared<Npc>(), -1);
    const Position groundAlone = kMouseCamera.translated(4, 0);
    placeItem(groundAlone, scantypes::ground());
    const Position containerAlone = kMouseCamera.translated(3, 0);
    // No ground is placed here, unlike on the other squares, so the container is all the tile
    // holds.
    placeItem(containerAlone, container);
    prepare();

    struct Case
    {
        const char* name;
        Position pointed;
        std::vector<std::string> registered;
        const char* pushed;
        bool animations;
        const char* shown; // nullptr: the system's cursor
    };
    // The order of the registered names must not matter: "containercursor" is listed before
    // "attack", yet a monster over a container shows "attack". A row whose name is missing is
    // passed over, then "default" is tried, then the system's cursor. Switching animations off
    // goes straight to "default", and a cursor pushed by a script stays as it is.
    const std::vector<Case> cases = {
        {"a monster over a container", monsterOverContainer, {"containercursor", "attack", "default"}, nullptr, true,
         "attack"},
        {"an unregistered talk", npcOverContainer, {"walk", "containercursor", "default"}, nullptr, true,
         "containercursor"},
        {"a walkable ground", groundAlone, {"pointinghand", "walk", "default"}, nullptr, true, "walk"},
        {"the container's own row", containerAlone, {"walk", "containercursor", "default"}, nullptr, true,
         "containercursor"},
        {"no row registered", containerAlone, {"attack", "default"}, nullptr, true, "default"},
        {"no default", containerAlone, {"attack"}, nullptr, true, nullptr},
        {"no tile", kMouseCamera.translated(5, 0), {"walk", "default"}, nullptr, true, "default"},
        {"animations off", monsterOverContainer, {"attack", "default"}, nullptr, false, "default"},
        {"a script's cursor", monsterOverContainer, {"attack", "default", "text"}, "text", true, "text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMouse cursors(c.registered);
        // The push has to come before the mouse moves, because the case checks that the movement
        // leaves it alone.
        if (c.pushed) cursors.mouse.pushCursor(c.pushed);
        // Anything but the system's cursor, so that restoring it shows.
        if (!c.pushed) cursors.window.shownCursor = 99;
        view->setMouse(cursors.mouse);
        view->setCursorAnimations(c.animations);
        view->onMouseMove(c.pointed);
        EXPECT_EQ(cursors.window.shownCursor, cursors.idOf(c.shown));
    }
    view->setMouse(g_mouse);
}

TEST_F(MapViewMouseTest, RangeCoversTheShownSquaresOfTheCameraFloor)
{
    struct Case
    {
        int dx, dy, dz;
        bool ignoreZ, inRange;
    };
    // 15 x 11 squares reach 7 to each side and 5 up and down, so 8 and 6 are the first offsets
    // outside. The last two rows differ only in ignoreZ, which lets another floor count.
    const std::vector<Case> cases = {
        {-7, 0, 0, false, true}, {-8, 0, 0, false, false}, {7, 5, 0, false, true}, {8, 0, 0, false, false},
        {0, -6, 0, false, false}, {0, 6, 0, false, false}, {1, 1, -1, false, false}, {1, 1, -1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy) + "," + std::to_string(c.dz));
        EXPECT_EQ(view->isInRange(kMouseCamera.translated(c.dx, c.dy, c.dz), c.ignoreZ), c.inRange);
    }
}

} // namespace
