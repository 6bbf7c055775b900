/*
 * Drives a 128 by 128 minimap widget from C++ and from Lua and checks its state, its geometry and
 * what it paints. The fixture exposes the widget to scripts as `m`; its two event handlers append
 * to the Lua table `trail`, and reading that table with trail() also empties it, so each check
 * sees the events since the previous read. Zoom and camera position decide the tile geometry,
 * which the conversions, position anchors and drawing then share. Anchoring depends on order,
 * because the widget has no layout until it is first drawn. The minimap and satellite map are
 * globals, so the fixture sets them up and empties them around the tests.
 */
#include "client/map/minimap.h"
#include "client/map/satellitemap.h"
#include "client/widgets/uimapanchorlayout.h"
#include "client/widgets/uiminimap.h"
#include "gamewidgettesting.h"
#include "stylenode.h"
#include "support/satellitechunks.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class MinimapWidgetTest : public GameWidgetTest
{
protected:
    void SetUp() override
    {
        GameWidgetTest::SetUp();
        g_minimap.init();
        minimap = place<UIMinimap>(Rect(0, 0, 128, 128));
        expose("m", minimap);
        // Zoom events are recorded as new value then old value, camera events likewise. A camera
        // that had no position before is written as 'nil', which is why the helper tests q before
        // reading its fields.
        run("trail = {}\n"
            "m.onZoomChange = function(self, zoom, old) table.insert(trail, 'zoom ' .. zoom .. ' ' .. old) end\n"
            "m.onCameraPositionChange = function(self, p, old)\n"
            "  local text = function(q) return q and (q.x .. ',' .. q.y .. ',' .. q.z) or 'nil' end\n"
            "  table.insert(trail, 'camera ' .. text(p) .. ' ' .. text(old))\n"
            "end");
    }
    void TearDown() override
    {
        // The widget goes first, while the maps it draws from are still there, and the base
        // fixture is torn down last. Clearing the satellite map keeps chunks loaded by one test
        // from changing the source chosen in another.
        minimap.reset();
        g_satelliteMap.clear();
        g_minimap.terminate();
        GameWidgetTest::TearDown();
    }

    std::shared_ptr<UIMinimap> minimap;
};

TEST_F(MinimapWidgetTest, ANewWidgetHasTheDefaults)
{
    run("fresh = UIMinimap.create()");
    // A zoom of 0 stands for a scale of 1, and the limits of -5 and 5 give five steps either way.
    EXPECT_EQ(eval("fresh:getZoom() .. ' ' .. fresh:getMinZoom() .. ' ' .. fresh:getMaxZoom()"), "0 -5 5");
    EXPECT_EQ(eval("fresh:getScale() .. ' ' .. fresh:getFloorSeparatorOpacity()"), "1 1");
    EXPECT_EQ(eval("fresh:isSatelliteMode()"), "false");
    EXPECT_EQ(eval("fresh:isUsingStaticMinimap()"), "false");
    // A camera that was never placed reaches Lua as nil, not as a table of coordinates.
    EXPECT_EQ(eval("fresh:getCameraPosition()"), "nil");
    EXPECT_EQ(eval("fresh:getLayout()"), "nil");
    EXPECT_EQ(eval("rawequal(UIMinimap.create(), fresh)"), "false");
}

TEST_F(MinimapWidgetTest, ZoomStepsDoubleAndHalveTheScaleWithinTheBounds)
{
    // The result tells whether the zoom lies within the bounds, not whether it changed, so asking
    // for the present zoom succeeds.
    EXPECT_EQ(eval("m:setZoom(0)"), "true");
    EXPECT_EQ(trail(), "") << "an equal zoom fires nothing";
    run("for i = 1, 5 do assert(m:zoomIn()) end");
    // The scale is two to the power of the zoom: five steps up from 0 give 32, five steps down
    // give 1/32 = 0.03125.
    EXPECT_EQ(eval("m:getZoom() .. ' ' .. m:getScale()"), "5 32");
    EXPECT_EQ(eval("m:zoomIn()"), "false");
    // A zoom out of bounds is refused, not clamped, and the zoom and scale stay as they were.
    EXPECT_EQ(eval("m:setZoom(6)"), "false");
    EXPECT_EQ(eval("m:getZoom() .. ' ' .. m:getScale()"), "5 32");
    EXPECT_EQ(trail(), "zoom 1 0 zoom 2 1 zoom 3 2 zoom 4 3 zoom 5 4");

    run("m:setZoom(0) for i = 1, 5 do assert(m:zoomOut()) end");
    EXPECT_EQ(eval("m:getZoom() .. ' ' .. m:getScale()"), "-5 0.03125");
    EXPECT_EQ(eval("m:zoomOut()"), "false");

    // Lowering the maximum below the zoom keeps the zoom; only steps inside the bounds are taken.
    run("m:setZoom(4) m:setMaxZoom(2)");
    // With zoom 4 and maximum 2, zoomIn asks for 5 and zoomOut for 3. Both lie above the maximum,
    // so stepping is stuck until setZoom jumps straight into the bounds.
    EXPECT_EQ(eval("m:getZoom()"), "4");
    EXPECT_EQ(eval("m:zoomIn()"), "false");
    EXPECT_EQ(eval("m:zoomOut()"), "false");
    EXPECT_EQ(eval("m:setZoom(2)"), "true");
    EXPECT_EQ(eval("m:getScale()"), "4");
    run("m:setMixZoom(1)");
    // Raising the minimum to 1 makes 0 an invalid zoom, so the call returns false.
    EXPECT_EQ(eval("m:getMinZoom() .. ' ' .. tostring(m:setZoom(0))"), "1 false");
}

TEST_F(MinimapWidgetTest, PlainSettersStoreTheirBoundedValues)
{
    // Scale has a floor of 0.01, and opacity is clamped to 0 through 1. Setting the scale directly
    // leaves the zoom alone, so 3 is stored beside a zoom of 0 although no zoom step yields that
    // scale.
    const struct
    {
        const char* call;
        const char* read;
        const char* expected;
    } cases[] = {
        {"m:setScale(0)", "string.format('%.4f', m:getScale())", "0.0100"},
        {"m:setScale(-3)", "string.format('%.4f', m:getScale())", "0.0100"},
        {"m:setScale(3)", "m:getScale() .. ' ' .. m:getZoom()", "3 0"},
        {"m:setFloorSeparatorOpacity(2.5)", "m:getFloorSeparatorOpacity()", "1"},
        {"m:setFloorSeparatorOpacity(-0.5)", "m:getFloorSeparatorOpacity()", "0"},
        {"m:setFloorSeparatorOpacity(0.25)", "m:getFloorSeparatorOpacity()", "0.25"},
        {"m:setSatelliteMode(true)", "m:isSatelliteMode()", "true"},
        {"m:setUseStaticMinimap(true)", "m:isUsingStaticMinimap()", "true"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        run(c.call);
        EXPECT_EQ(eval(c.read), c.expected);
    }
    EXPECT_EQ(trail(), "") << "no events";
}

TEST_F(MinimapWidgetTest, StyleZoomIsBoundedByTheLimitsAlreadyRead)
{
    // Style keys take effect in the order written. Zoom 7 ahead of its new maximum is measured
    // against the default 5 and refused, leaving zoom 0 and scale 1; after the maximum it is
    // accepted and gives 128. The last case gives 1/64 = 0.015625.
    const struct
    {
        const char* style;
        const char* expected;
    } cases[] = {
        {"zoom: 7\nmax-zoom: 8", "0 8 1"},
        {"max-zoom: 8\nzoom: 7", "7 8 128"},
        {"min-zoom: -7\nzoom: -6", "-6 5 0.015625"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        // A new widget for each style keeps the limits of one case out of the next.
        run("fresh = UIMinimap.create()");
        g_lua.getGlobal("fresh");
        UIWidgetPtr fresh;
        // The cast reads the widget from the top of the Lua stack, and the pop afterwards restores
        // the stack's height.
        ASSERT_TRUE(luavalue_cast(-1, fresh));
        g_lua.pop();
        fresh->applyStyle(styleNodeOf(c.style));
        EXPECT_EQ(eval("fresh:getZoom() .. ' ' .. fresh:getMaxZoom() .. ' ' .. fresh:getScale()"), c.expected);
    }
}

TEST_F(MinimapWidgetTest, TheCameraMovesAndChangesFloorOnTheMap)
{
    run("m:setCameraPosition({x = 100, y = 200, z = 1})");
    // Repeating the same position is no change, so the trail below holds a single camera event.
    run("m:setCameraPosition({x = 100, y = 200, z = 1})");
    EXPECT_EQ(trail(), "camera 100,200,1 nil");
    EXPECT_EQ(eval("m:floorUp()"), "true");
    // Floor 0 is the highest. A refused step returns false and fires no event, hence the one entry
    // in the trail.
    EXPECT_EQ(eval("m:floorUp()"), "false");
    EXPECT_EQ(eval("m:getCameraPosition().z"), "0");
    EXPECT_EQ(trail(), "camera 100,200,0 100,200,1");

    minimap->setCameraPosition({100, 200, static_cast<uint8_t>(g_gameConfig.getMapMaxZ())});
    trail();
    // The largest z is the lowest floor, so the camera can go up from it and back, but no further
    // down.
    EXPECT_EQ(eval("m:floorDown()"), "false");
    EXPECT_EQ(eval("m:floorUp()"), "true");
    EXPECT_EQ(eval("m:floorDown()"), "true");
    EXPECT_EQ(eval("m:getCameraPosition().z"), std::to_string(g_gameConfig.getMapMaxZ()));
}

TEST_F(MinimapWidgetTest, ConversionsFollowTheCameraAndTheScale)
{
    minimap->setCameraPosition({1000, 1000, 7});
    const Point centre = minimap->getTilePoint({1000, 1000, 7});
    EXPECT_EQ(minimap->getTilePosition(centre), Position(1000, 1000, 7));
    // At zoom 0 neighbouring tiles lie one pixel apart; at zoom 2 the scale is 4 and so is the
    // distance.
    EXPECT_EQ(minimap->getTilePoint({1001, 1000, 7}).x - centre.x, 1);
    minimap->setZoom(2);
    EXPECT_EQ(minimap->getTilePoint({1001, 1000, 7}).x - minimap->getTilePoint({1000, 1000, 7}).x, 4);
    EXPECT_EQ(minimap->getTilePoint({1000, 1000, 6}), Point(-1, -1)) << "another floor is not shown";
    // Going from tile to point and back must return the same tile at scale 4 too, here through the
    // Lua bindings.
    EXPECT_EQ(eval("m:getTilePosition(m:getTilePoint({x = 1003, y = 998, z = 7})).x"), "1003");
}

TEST_F(MinimapWidgetTest, PositionAnchorsNeedTheFirstDrawThenFollowTheMap)
{
    minimap->setCameraPosition({1000, 1000, 7});
    const auto loose = make<UIWidget>(root());
    loose->setRect(Rect(1, 2, 3, 4));
    expose("loose", loose);
    run("m:fillPosition(loose, {x = 1002, y = 1001, z = 7})");
    EXPECT_EQ(eval("m:getLayout()"), "nil") << "no layout, no anchor before the first draw";
    EXPECT_EQ(loose->getRect(), Rect(1, 2, 3, 4));

    // The first drawing creates the anchor layout, so fillPosition takes effect from here on.
    recordWidget(minimap);
    EXPECT_EQ(eval("m:getLayout():getClassName()"), "UIMapAnchorLayout");
    const auto child = make<UIWidget>(minimap);
    expose("pin", child);
    run("m:fillPosition(pin, {x = 1002, y = 1001, z = 7})");
    const Rect atOne = minimap->getTileRect({1002, 1001, 7});
    // The rectangle is 32 pixels times the scale and centred on the tile's point. Two tiles east
    // and one south of the middle at 64,64 is 66,65; less half of 32 that gives 50,49. At scale 2
    // the point is 68,66, and less 32 it gives 36,34.
    EXPECT_EQ(atOne, Rect(50, 49, 32, 32));
    EXPECT_EQ(child->getRect(), atOne);

    minimap->setZoom(1);
    const Rect atTwo = minimap->getTileRect({1002, 1001, 7});
    EXPECT_EQ(atTwo, Rect(36, 34, 64, 64)) << "the tile doubles with the scale";
    // The child has moved without another drawing: changing the zoom or the camera updates the
    // anchored widgets itself.
    EXPECT_EQ(child->getRect(), atTwo);

    minimap->setCameraPosition({1001, 1001, 7});
    EXPECT_EQ(child->getRect(), Rect(34, 32, 64, 64)) << "the camera's step south-east moves the tile the other way";

    run("m:centerInPosition(pin, {x = 1001, y = 1001, z = 7})");
    EXPECT_EQ(child->getRect().center(), minimap->getTileRect({1001, 1001, 7}).center());
}

TEST_F(MinimapWidgetTest, APositionAnchorHooksTheEdgesOfTheTileRectangle)
{
    minimap->setCameraPosition({1000, 1000, 7});
    const Rect tile = minimap->getTileRect({1000, 1000, 7});
    // Without a valid rectangle the expected edges below would mean nothing, so the test stops
    // here.
    ASSERT_TRUE(tile.isValid());
    // The hooked point is one coordinate, x or y according to the edge. Centres use whole-number
    // halves of the inclusive edges, and no edge gives 0.
    const struct
    {
        Fw::AnchorEdge edge;
        int64_t onFloor;
    } cases[] = {
        {Fw::AnchorTop, tile.y1},
        {Fw::AnchorBottom, tile.y2},
        {Fw::AnchorLeft, tile.x1},
        {Fw::AnchorRight, tile.x2},
        {Fw::AnchorVerticalCenter, tile.y1 + (tile.y2 - tile.y1) / 2},
        {Fw::AnchorHorizontalCenter, tile.x1 + (tile.x2 - tile.x1) / 2},
        {Fw::AnchorNone, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.edge));
        UIPositionAnchor here(Fw::AnchorLeft, {1000, 1000, 7}, c.edge);
        EXPECT_EQ(here.getHookedWidget(nullptr, minimap), minimap);
        EXPECT_EQ(here.getHookedPoint(minimap, minimap), c.onFloor);
        // A tile on a floor other than the camera's has no rectangle to hook, so every edge gives
        // 0.
        UIPositionAnchor otherFloor(Fw::AnchorLeft, {1000, 1000, 6}, c.edge);
        EXPECT_EQ(otherFloor.getHookedPoint(minimap, minimap), 0);
    }
    // The parent here is not a minimap, so there is no tile to measure and the result is 0.
    UIPositionAnchor onPlainWidget(Fw::AnchorLeft, {1000, 1000, 7}, Fw::AnchorLeft);
    EXPECT_EQ(onPlainWidget.getHookedPoint(root(), root()), 0);
}

// The first drawn object's colour and the textures drawn, of the widget's last recording.
struct Drawing
{
    Color background;
    std::vector<uint32_t> textures;
};

Drawing drawingOf(const std::vector<PaintedObject>& objects)
{
    // An empty recording has no first object to read, so it gets Color::alpha as its background.
    Drawing drawing{objects.empty() ? Color::alpha : objects.front().color, {}};
    for (const PaintedObject& object : objects)
        if (object.textured) drawing.textures.push_back(object.textureUniqueId);
    return drawing;
}

TEST_F(MinimapWidgetTest, TheSourceIsChosenByTheModesAndTheChunksOfTheFloor)
{
    const Color own(10, 20, 30, 255);
    // In bytes this is 39, 76, 165. It differs from the widget's own colour, so the background
    // alone tells whether chunks or remembered tiles were drawn.
    const Color sea = Color::fromChannels(0.15294118f, 0.29803923f, 0.64705884f, 1);
    minimap->setColor(own);
    minimap->setCameraPosition({1024, 1024, 7});
    minimap->setZoom(-1);
    // Each call records the widget again, so a mode changed just before is reflected in the
    // result.
    const auto drawnNow = [&] {
        recordWidget(minimap);
        return drawingOf(painted());
    };

    minimap->setSatelliteMode(true);
    minimap->setUseStaticMinimap(true);
    EXPECT_EQ(drawnNow().background, own) << "no chunks: the remembered tiles";

    m_temp.write("work/sat/satellite-64-0-0-7-a.bmp.lzma", solidChunk(0xFF00FF00));
    m_temp.write("work/sat/minimap-64-0-0-7-a.bmp.lzma", solidChunk(0xFFFF0000));
    // Both files must load, or the cases below could not tell the two kinds of chunk apart.
    ASSERT_EQ(g_satelliteMap.loadDirectory("/sat"), 2);
    const Drawing satellite = drawnNow();
    EXPECT_EQ(satellite.background, sea);
    ASSERT_EQ(satellite.textures.size(), 1u);

    // With both modes on the satellite chunk was drawn. Turning satellite mode off leaves the
    // static one, whose different texture shows that the source really changed.
    minimap->setSatelliteMode(false);
    const Drawing staticChunks = drawnNow();
    EXPECT_EQ(staticChunks.background, sea);
    ASSERT_EQ(staticChunks.textures.size(), 1u);
    EXPECT_NE(staticChunks.textures, satellite.textures);

    // The chunks are still loaded, but with both modes off they are ignored and the widget's own
    // colour returns.
    minimap->setUseStaticMinimap(false);
    EXPECT_EQ(drawnNow().background, own);
}

} // namespace
