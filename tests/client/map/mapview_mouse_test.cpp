#include "client/map/mapview.h"
#include "framework/platform/inputevent.h"
#include "tiletesting.h"
#include "visibletilestesting.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr Position kMouseCamera{100, 100, 7};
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
    void TearDown() override
    {
        g_map.removeMapView(view);
        view.reset();
        TileTest::TearDown();
    }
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

TEST_F(MapViewMouseTest, ARoofAboveIsPointedAtOnlyWhenClickable)
{
    const Position pointed = kMouseCamera.translated(5, 4);
    placeItem(pointed, scantypes::ground());
    const Position roof = pointed.translated(1, 1, -1);
    placeItem(roof, scantypes::common());
    prepare();
    ASSERT_LT(view->getCachedFirstVisibleFloor(), roof.z);
    EXPECT_EQ(view->getTile(pointed), g_map.getTile(pointed)) << "a roof without ground is looked through";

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
    view->setMousePosition(pointed);
    view->onMouseMove(pointed);
    EXPECT_EQ(view->getHighlightTile(), g_map.getTile(pointed)) << "without Shift the exact square";

    InputEvent event;
    event.keyboardModifiers = Fw::KeyboardShiftModifier;
    g_map.notifyInputEvent(event);
    EXPECT_EQ(view->getHighlightTile(), g_map.getTile(roof)) << "with Shift the tile looked through to";

    event.keyboardModifiers = Fw::KeyboardNoModifier;
    g_map.notifyInputEvent(event);
    EXPECT_EQ(view->getHighlightTile(), g_map.getTile(pointed));
}

TEST_F(MapViewMouseTest, RangeCoversTheShownSquaresOfTheCameraFloor)
{
    struct Case
    {
        int dx, dy, dz;
        bool ignoreZ, inRange;
    };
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
