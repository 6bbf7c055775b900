/*
 * Runs a map widget inside the game widget fixture and checks its zoom, the placing of its map
 * area, the conversion of mouse points to positions, the cursor and what it records into the draw
 * pools. MapWidgetTest places the widget, sets the camera and exposes it to scripts as m, with a
 * handler that writes zoom changes to the trail. After a change of shape the dispatcher is polled
 * so that queued work has run before the geometry is read. Tests that ask the view for positions,
 * ranges or pool placement bring it up to date with updateMapView first.
 */
#include "client/map/mapview.h"
#include "client/widgets/uimap.h"
#include "framework/app/eventdispatcher.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"
#include "gamewidgettesting.h"
#include "stylenode.h"
#include "support/fakemouse.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The tile in the middle of the view; the range and mouse tests measure from it.
constexpr Position kMapWidgetCamera{100, 100, 7};

// The mouse handlers are the interface's to call; the tests call them as the interface would.
class MouseMapWidget : public UIMap
{
public:
    using UIMap::onMouseMove;
};

class MapWidgetTest : public GameWidgetTest
{
protected:
    void SetUp() override
    {
        GameWidgetTest::SetUp();
        // The derived class has to be known to Lua, with UIMap as its base, before expose hands
        // the widget over, so that m finds UIMap's methods.
        g_lua.registerClass<MouseMapWidget, UIMap>();
        map = place<MouseMapWidget>(Rect(0, 0, 128, 128));
        g_dispatcher.poll();
        map->setCameraPosition(kMapWidgetCamera);
        expose("m", map);
        run("m.onZoomChange = function(self, zoom, old) table.insert(trail, 'zoom ' .. zoom .. ' ' .. old) end");
    }
    void TearDown() override
    {
        // Drops the fixture's own reference before the base class takes down what the widget was
        // built on.
        map.reset();
        GameWidgetTest::TearDown();
    }

    void resize(const Rect& rect)
    {
        map->setRect(rect);
        // Without this the map area could still be that of the previous rectangle.
        g_dispatcher.poll();
    }

    std::shared_ptr<MouseMapWidget> map;
};

// The zoom is counted in visible rows: 11 of them at an aspect ratio of 15 / 11 give the 15
// columns.
TEST_F(MapWidgetTest, ANewWidgetShowsFifteenByElevenAndRegistersItsView)
{
    run("fresh = UIMap.create()");
    EXPECT_EQ(eval("fresh:getZoom() .. ' ' .. fresh:getFloatZoom()"), "11 11");
    EXPECT_EQ(eval("fresh:getMaxZoomIn() .. ' ' .. fresh:getMaxZoomOut()"), "3 513");
    EXPECT_EQ(eval("fresh:isKeepAspectRatioEnabled()"), "true");
    EXPECT_EQ(eval("fresh:isLimitVisibleRangeEnabled()"), "false");
    EXPECT_EQ(eval("fresh:isDraggable()"), "true");
    EXPECT_EQ(eval("rawequal(UIMap.create(), fresh)"), "false");
    EXPECT_FLOAT_EQ(map->getAspectRatio(), 15.0f / 11.0f);
    EXPECT_EQ(map->getVisibleDimension(), Size(15, 11));
}

TEST_F(MapWidgetTest, ZoomStepsAndClampsWithinTheBounds)
{
    struct Case
    {
        uint16_t maxZoomIn, maxZoomOut;
        int start;
        const char* call;
        const char* answer;
        int zoom;
        const char* trail;
        int rows;
    };
    // A step moves by 2 to keep the row count odd, then is clamped: 4 - 2 = 2 is raised to 3, and
    // 14 + 2 = 16 is lowered to 15. A step that can't move answers false and calls no handler.
    // setZoom keeps an even 12, for which the view shows 13 rows. setFloatZoom rounds up to an odd
    // zoom, so 10.2 from 11 stays at 11 and no change is reported, while 12.0 goes to 13.
    const std::vector<Case> cases = {
        {3, 513, 4, "m:zoomIn()", "true", 3, "zoom 3 4", 3},
        {3, 513, 3, "m:zoomIn()", "false", 3, "", 3},
        {3, 513, 11, "m:zoomIn()", "true", 9, "zoom 9 11", 9},
        {3, 15, 14, "m:zoomOut()", "true", 15, "zoom 15 14", 15},
        {3, 15, 15, "m:zoomOut()", "false", 15, "", 15},
        {3, 15, 11, "m:zoomOut()", "true", 13, "zoom 13 11", 13},
        {3, 15, 11, "m:setZoom(40)", "false", 15, "", 15},
        {5, 15, 11, "m:setZoom(1)", "false", 5, "", 5},
        {3, 15, 11, "m:setZoom(12)", "false", 12, "", 13},
        {3, 513, 11, "m:setFloatZoom(10.2)", "true", 11, "", 11},
        {3, 513, 11, "m:setFloatZoom(12.0)", "true", 13, "zoom 13 11", 13},
        {3, 15, 11, "m:setFloatZoom(99.5)", "true", 15, "zoom 15 11", 15},
    };
    // The aware range would refuse the larger views.
    map->setLimitVisibleDimension(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call + std::string(" from ") + std::to_string(c.start));
        // The bounds come before the start value, because setZoom clamps to the bounds in force
        // when it is called.
        map->setMaxZoomIn(c.maxZoomIn);
        map->setMaxZoomOut(c.maxZoomOut);
        map->setZoom(c.start);
        // Reading the trail empties it, so the events of the setup don't count as those of the
        // call under test.
        trail();
        EXPECT_EQ(eval(c.call), c.answer);
        EXPECT_EQ(map->getZoom(), c.zoom);
        EXPECT_EQ(trail(), c.trail);
        EXPECT_EQ(map->getVisibleDimension().height(), c.rows) << "the view shows the zoom's rows, odd";
    }
}

TEST_F(MapWidgetTest, FloatZoomShowsTheFractionOfTheOddTileCount)
{
    EXPECT_TRUE(map->setFloatZoom(10.2f));
    EXPECT_FLOAT_EQ(map->getFloatZoom(), 10.2f);
    EXPECT_EQ(map->getZoom(), 11);
    // The view still holds 11 whole rows and shows 10.2 of them, a fraction of about 0.927.
    EXPECT_FLOAT_EQ(map->getMapView()->getZoomFraction(), 10.2f / 11.0f);

    map->zoomIn();
    EXPECT_FLOAT_EQ(map->getFloatZoom(), 9.0f) << "a whole step forgets the fraction";
    EXPECT_FLOAT_EQ(map->getMapView()->getZoomFraction(), 1.0f);
}

TEST_F(MapWidgetTest, TheMapAreaKeepsTheAspectRatioCentredInThePadding)
{
    struct Case
    {
        const char* shape;
        Rect widget;
        Rect mapArea;
    };
    // 15 × 11 tiles: a wide padding area gives the full height less 2, a tall one the full width less 2.
    const std::vector<Case> cases = {
        {"wide", Rect(0, 0, 200, 60), Rect(60, 1, 79, 58)},
        {"tall", Rect(0, 0, 60, 200), Rect(1, 79, 58, 42)},
        {"offset", Rect(20, 30, 200, 60), Rect(80, 31, 79, 58)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        resize(c.widget);
        EXPECT_EQ(map->getMapRect(), c.mapArea);
        EXPECT_EQ(map->getFramebufferRect(), c.mapArea);
    }

    map->setPadding(10);
    g_dispatcher.poll();
    resize(Rect(0, 0, 201, 61));
    // 61 less 10 on both sides is 41, and less the usual 2 it is 39.
    EXPECT_EQ(map->getMapRect().height(), 39) << "the padding is left out";
}

TEST_F(MapWidgetTest, WithoutTheAspectRatioTheVisibleWidthFollowsTheShape)
{
    resize(Rect(0, 0, 222, 112));
    // 23 columns are more than the default 15, so the limit on the dimension has to go first.
    map->setLimitVisibleDimension(false);
    map->setKeepAspectRatio(false);
    EXPECT_EQ(map->getMapRect(), Rect(1, 1, 220, 110));
    // The 110 px of height over 11 rows make 10 px a tile, and 220 px of width hold 22 of those.
    EXPECT_EQ(map->getVisibleDimension(), Size(23, 11)) << "22 tiles wide, raised to odd";

    // This overrides setKeepAspectRatio(false), which is still in force here.
    map->setLimitVisibleRange(true);
    EXPECT_EQ(map->getVisibleDimension(), Size(15, 11)) << "the limited range keeps the aspect ratio";
}

TEST_F(MapWidgetTest, MousePointsOutsideTheMapAreaAreNoPosition)
{
    resize(Rect(0, 0, 152, 112));
    map->updateMapView();
    const Rect area = map->getMapRect();
    // The size is chosen so that the area comes out at exactly 10 px a tile, 150 / 15 and 110 /
    // 11, with no rounding to blur its edges.
    ASSERT_EQ(area, Rect(1, 1, 150, 110));

    EXPECT_EQ(map->getPosition(area.center()), kMapWidgetCamera);
    // Each point misses the area by a single pixel, on the left, the right and the bottom.
    const std::vector<Point> outside = {{area.left() - 1, area.top()},
                                        {area.right() + 1, area.bottom()},
                                        {area.left(), area.bottom() + 1}};
    for (const Point& point : outside) {
        SCOPED_TRACE(std::to_string(point.x) + "," + std::to_string(point.y));
        EXPECT_EQ(map->getPosition(point), Position{});
        EXPECT_EQ(map->getTile(point), nullptr);
        EXPECT_FALSE(map->onMouseMove(point, {1, 0}));
    }
    EXPECT_EQ(eval("m:getPosition({x = 0, y = 0})"), "nil") << "the invalid position reaches scripts as nil";
}

TEST_F(MapWidgetTest, LeavingTheMapPutsBackTheDefaultCursorUnlessAScriptHoldsItsOwn)
{
    constexpr int kTileCursor = 99;
    struct Case
    {
        const char* name;
        std::vector<std::string> registered;
        const char* pushed;
        const char* shown; // nullptr: the system's cursor
    };
    const std::vector<Case> cases = {
        {"a default", {"walk", "default"}, nullptr, "default"},
        {"no default", {"walk"}, nullptr, nullptr},
        {"a script's cursor", {"default", "text"}, "text", "text"},
    };
    // Moves the fixture's mouse and has the interface look for the hovered widget again, so
    // entering and leaving take the same path as in the running client.
    const auto hover = [this](const Point& mouse) {
        m_mouse = mouse;
        g_ui.updateHoveredWidget(true);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMouse cursors(c.registered);
        if (c.pushed) cursors.mouse.pushCursor(c.pushed);
        map->getMapView()->setMouse(cursors.mouse);
        map->setCursorAnimations(true);
        hover(map->getMapRect().center());
        ASSERT_TRUE(map->isHovered());
        // Stands for a cursor the map has shown for a tile. With a pushed cursor it is left out,
        // since that one must remain on show throughout.
        if (!c.pushed) cursors.window.shownCursor = kTileCursor;
        // A point outside every widget, so the map loses the hover.
        hover({-1, -1});
        EXPECT_EQ(cursors.window.shownCursor, cursors.idOf(c.shown));
    }

    // Without cursor animations the map leaves the cursor alone.
    FakeMouse cursors({"default"});
    map->getMapView()->setMouse(cursors.mouse);
    map->setCursorAnimations(false);
    hover(map->getMapRect().center());
    cursors.window.shownCursor = kTileCursor;
    hover({-1, -1});
    EXPECT_EQ(cursors.window.shownCursor, kTileCursor);
    // The FakeMouse ends with this test, but the widget lives until TearDown, so the view goes
    // back to the global mouse.
    map->getMapView()->setMouse(g_mouse);
}

TEST_F(MapWidgetTest, RangeEndsAtTheEdgesOfTheShownSquares)
{
    resize(Rect(0, 0, 152, 112));
    map->updateMapView();
    map->getMapView()->preLoad();
    struct Case
    {
        int dx, dy, dz;
        bool inRange;
    };
    // 15 columns and 11 rows leave (15 - 1) / 2 = 7 and (11 - 1) / 2 = 5 tiles on each side of the
    // camera. The tile straight above the camera is out of range because it lies on another floor.
    const std::vector<Case> cases = {
        {-7, 0, 0, true}, {-8, 0, 0, false}, {7, 0, 0, true}, {8, 0, 0, false}, {0, -5, 0, true},
        {0, -6, 0, false}, {0, 5, 0, true}, {0, 6, 0, false}, {0, 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy) + "," + std::to_string(c.dz));
        EXPECT_EQ(map->isInRange(kMapWidgetCamera.translated(c.dx, c.dy, c.dz)), c.inRange);
    }
}

TEST_F(MapWidgetTest, EachMapPoolIsRecordedWithItsPlacement)
{
    resize(Rect(0, 0, 128, 128));
    map->updateMapView();
    map->getMapView()->preLoad();
    const MapViewPtr& view = map->getMapView();
    struct Case
    {
        DrawPoolType pool;
        Rect dest, source;
        Color clear;
    };
    const std::vector<Case> cases = {
        {DrawPoolType::MAP, view->getRect(), view->getFramebufferSource(), Color::black},
        {DrawPoolType::CREATURE_INFORMATION, Rect(), Rect(), Color::alpha},
        {DrawPoolType::LIGHT, Rect(), Rect(), Color::alpha},
        {DrawPoolType::FOREGROUND_MAP, Rect(), Rect(), Color::alpha},
    };
    // An empty view rectangle would look the same as the empty ones expected of the other pools.
    ASSERT_TRUE(view->getRect().isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.pool));
        // Fills in a placement and a colour that none of the cases expects, so that a match can
        // only come from map->draw.
        g_drawPool.preDraw(c.pool, {}, {}, Rect(1, 2, 3, 4), Rect(5, 6, 7, 8), Color::white);
        map->draw(c.pool);
        const DrawPool& pool = *g_drawPool.get(c.pool);
        EXPECT_EQ(pool.getDestRect(), c.dest);
        EXPECT_EQ(pool.getSrcRect(), c.source);
        EXPECT_EQ(pool.getClearColor(), c.clear);
    }

    // The map pool's step before release hands the view's drawing hooks to the render side.
    g_drawPool.repaint(DrawPoolType::MAP);
    map->draw(DrawPoolType::MAP);
    g_drawPool.get(DrawPoolType::MAP)->takeNewFrame();
    size_t viewEvents = 0;
    for (const DrawObject& object : g_drawPool.get(DrawPoolType::MAP)->getDrawingObjects())
        viewEvents += object.kind == DrawObjectKind::MapViewEvent ? 1 : 0;
    // The events are counted and not just searched for, so a second one would fail too.
    EXPECT_EQ(viewEvents, 1u);
}

TEST_F(MapWidgetTest, TheInterfacePoolGetsAFrameAndAHoleAroundTheMapArea)
{
    resize(Rect(0, 0, 152, 112));
    recordWidget(map);
    const Rect area = map->getMapRect();
    // For the area (1, 1, 150, 110) this is (0, 0, 152, 112), the whole widget.
    Rect frame = area;
    frame.expand(1, 1, 1, 1);

    const std::vector<PaintedObject> objects = painted();
    // The order matters: the black is painted first and the transparent area over it, since the
    // other way round the black would cover the hole.
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].bounds, frame);
    EXPECT_EQ(objects[0].color, Color::black);
    EXPECT_EQ(objects[1].bounds, area);
    EXPECT_EQ(objects[1].color, Color::alpha);
    EXPECT_EQ(g_drawPool.get(DrawPoolType::FOREGROUND)->getMapHoleRect(), area);

    std::vector<DrawObjectKind> blending;
    for (const DrawObject& object : g_drawPool.get(DrawPoolType::FOREGROUND)->getDrawingObjects())
        if (object.kind == DrawObjectKind::MapAreaBegin || object.kind == DrawObjectKind::MapAreaEnd)
            blending.push_back(object.kind);
    // Exactly one pair is expected, with the begin marker before the end marker.
    EXPECT_EQ(blending, (std::vector{DrawObjectKind::MapAreaBegin, DrawObjectKind::MapAreaEnd}));

    recordInterface([this] { map->drawSelf(DrawPoolType::MAP); });
    EXPECT_TRUE(painted().empty()) << "other pools get the widget's own drawing only";
}

TEST_F(MapWidgetTest, TheDrawLightsStyleSwitchesTheViewsLights)
{
    map->applyStyle(styleNodeOf("draw-lights: false"));
    EXPECT_EQ(eval("m:isDrawingLights()"), "false");
    map->applyStyle(styleNodeOf("draw-lights: true"));
    EXPECT_EQ(map->getMapView()->isDrawingLights(), map->isDrawingLights());
}

TEST_F(MapWidgetTest, TheViewLeavesTheMapWithTheWidget)
{
    // A weak pointer doesn't keep the view alive, so it expires only once both the widget and the
    // map have let go of it. The widget is never put into the interface, which makes the block's
    // pointer its owner.
    std::weak_ptr<MapView> view;
    {
        auto widget = std::make_shared<UIMap>();
        view = widget->getMapView();
    }
    EXPECT_TRUE(view.expired()) << "the map keeps no view of a destroyed widget";
}

} // namespace
