#include "mapviewtesting.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

std::string text(const Rect& rect)
{
    return std::to_string(rect.x1) + "," + std::to_string(rect.y1) + " " + std::to_string(rect.width()) + "x" +
           std::to_string(rect.height());
}

std::string text(const AwareRange& range)
{
    return std::to_string(range.left) + "," + std::to_string(range.top) + "," + std::to_string(range.right) + "," +
           std::to_string(range.bottom);
}

// A rectangle at the origin as wide as `factor` times the sprites of a 15-tile-wide view.
Rect rectForFactor(float factor)
{
    return Rect(0, 0, static_cast<int>(std::lround(15 * 32 * factor)), 352);
}

} // namespace

using MapViewGeometry = MapViewTest;

TEST_F(MapViewGeometry, ANewViewShowsFifteenByElevenTilesOfThirtyTwoPixels)
{
    const auto view = makeView();
    EXPECT_EQ(view->getVisibleDimension(), Size(15, 11));
    EXPECT_EQ(view->getDrawDimension(), Size(18, 14));
    EXPECT_EQ(view->getTileSize(), 32);
    EXPECT_EQ(view->getScaleFactor(), 1.0f);
    EXPECT_EQ(view->getVirtualCenterOffset(), Point(8, 6));
    EXPECT_EQ(text(view->getRectDimension()), "0,0 576x448");
    EXPECT_FALSE(view->isLargeView());
    EXPECT_FALSE(view->isDrawingViewportEdge());
    EXPECT_TRUE(view->isUpdateVisibleTilesPending());
    EXPECT_TRUE(view->isRectDirty());
}

TEST_F(MapViewGeometry, TheViewportsFollowTheDefaultAwareRange)
{
    const auto view = makeView();
    EXPECT_EQ(text(view->getViewport()), "8,6,9,7");
    const auto& viewports = view->getViewports();
    const struct
    {
        size_t index;
        const char* range;
    } cases[] = {
        {8, "8,6,8,6"},   {Mwk::North, "9,7,9,7"},     {Mwk::South, "9,7,9,7"},     {Mwk::East, "10,6,10,6"},
        {Mwk::West, "10,6,10,6"}, {Mwk::NorthEast, "10,7,10,7"}, {Mwk::SouthEast, "10,7,10,7"},
        {Mwk::SouthWest, "10,7,10,7"}, {Mwk::NorthWest, "10,7,10,7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(text(viewports[c.index]), c.range);
    }
    // Standing, packed with left in the low byte.
    EXPECT_EQ(view->getCurrentViewport(), 0x06080608u);
}

TEST_F(MapViewGeometry, RefusedDimensionsSayWhyAndChangeNothing)
{
    const auto view = makeView();
    const struct
    {
        Size size;
        const char* errors;
    } cases[] = {
        {{16, 11}, "visible dimension must be odd"},
        {{15, 12}, "visible dimension must be odd"},
        {{-3, 11}, "visible dimension must be odd"},
        {{1, 1}, "reach max zoom in"},
        {{15, 1}, "reach max zoom in"},
        // Wider than twice the aware range's left side: refused without a word while the limit is on.
        {{17, 11}, ""},
        {{15, 13}, ""},
        // Unchanged: nothing at all.
        {{15, 11}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width()) + "x" + std::to_string(c.size.height()));
        EXPECT_EQ(errorsOf([&] { view->setVisibleDimension(c.size); }), c.errors);
        EXPECT_EQ(view->getVisibleDimension(), Size(15, 11));
        EXPECT_EQ(view->getDrawDimension(), Size(18, 14));
    }
}

TEST_F(MapViewGeometry, WithoutTheLimitAViewBeyondTheAwareRangeDrawsItsEdge)
{
    const auto view = makeView();
    view->setLimitVisibleDimension(false);
    EXPECT_EQ(errorsOf([&] { view->setVisibleDimension({17, 11}); }), "");
    EXPECT_EQ(view->getVisibleDimension(), Size(17, 11));
    EXPECT_TRUE(view->isDrawingViewportEdge());

    view->setVisibleDimension({13, 9});
    EXPECT_FALSE(view->isDrawingViewportEdge()) << "inside the range only the script's wish draws the edge";
    view->setDrawViewportEdge(true);
    view->setVisibleDimension({11, 9});
    EXPECT_TRUE(view->isDrawingViewportEdge());
}

TEST_F(MapViewGeometry, LargeViewsHalveTheirScaleBeforeTheTextureLimit)
{
    // At full scale 204 tiles of 32 pixels would exceed the limit, which the halving avoids.
    const auto view = makeView(4096);
    view->setLimitVisibleDimension(false);
    const struct
    {
        int side;
        int tileSize;
        bool large;
    } cases[] = {
        {99, 32, false},
        {101, 16, false},
        {201, 16, true},
        {401, 8, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        EXPECT_EQ(errorsOf([&] { view->setVisibleDimension({c.side, c.side}); }), "");
        EXPECT_EQ(view->getVisibleDimension(), Size(c.side, c.side));
        EXPECT_EQ(view->getTileSize(), c.tileSize);
        EXPECT_EQ(view->getScaleFactor(), c.tileSize / 32.0f);
        EXPECT_EQ(view->isLargeView(), c.large);
    }
}

TEST_F(MapViewGeometry, ATooLargeFramebufferStepsTheScaleDownThenIsRefused)
{
    const struct
    {
        int maxTextureSize;
        const char* errors;
        int tileSize;
    } cases[] = {
        // Four times the sprites: 18 x 128 = 2304 pixels wide.
        {4096, "", 128},
        {2048, "", 96},
        {1200, "", 64},
        {576, "", 32},
        {575, "reached max zoom out", 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxTextureSize);
        int limit = 4096;
        const auto view = std::make_shared<MapView>([&limit] { return limit; });
        limit = c.maxTextureSize;
        EXPECT_EQ(errorsOf([&] { view->updateRect(rectForFactor(4.0f)); }), c.errors);
        EXPECT_EQ(view->getTileSize(), c.tileSize);
        EXPECT_EQ(view->getVisibleDimension(), Size(15, 11));
    }
}

TEST_F(MapViewGeometry, AViewWhoseTilesWouldHaveNoPixelsIsRefused)
{
    // Six halvings leave a 64th of a 32-pixel sprite: no pixel per tile, and a framebuffer of none.
    const auto view = makeView();
    view->setLimitVisibleDimension(false);
    EXPECT_EQ(errorsOf([&] { view->setVisibleDimension({6401, 3}); }), "reached max zoom out");
    EXPECT_EQ(view->getVisibleDimension(), Size(15, 11));
    EXPECT_EQ(view->getTileSize(), 32);

    // The largest side a sprite still gives a pixel per tile at: five halvings.
    EXPECT_EQ(errorsOf([&] { view->setVisibleDimension({3199, 3}); }), "");
    EXPECT_EQ(view->getTileSize(), 1);

    // A dimension near the largest int would overflow the draw size if it were formed.
    EXPECT_EQ(errorsOf([&] { view->setVisibleDimension({2147483645, 3}); }), "reached max zoom out");
    EXPECT_EQ(view->getVisibleDimension(), Size(3199, 3));
}

TEST_F(MapViewGeometry, TheScaleFactorKeepsItsValueNearItselfAndFollowsTheAntiAliasingBase)
{
    const struct
    {
        float fit;
        float factor;
    } cases[] = {{2.0f, 2.0f}, {2.4f, 2.0f}, {1.5f, 2.0f}, {2.6f, 3.0f}, {1.4f, 1.0f}, {9.0f, 4.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fit);
        const auto probe = makeView();
        probe->updateRect(rectForFactor(2.0f));
        EXPECT_EQ(probe->getScaleFactor(), 2.0f);
        probe->updateRect(rectForFactor(c.fit));
        EXPECT_EQ(probe->getScaleFactor(), c.factor);
    }

    // The doubled mode doubles the base: without a rectangle 2, and a fit of 1 gives 2.
    const auto doubled = makeView();
    doubled->setAntiAliasingMode(Mwk::AntialiasingDoubledScale);
    EXPECT_EQ(doubled->getScaleFactor(), 2.0f);
    EXPECT_EQ(doubled->getTileSize(), 64);
    EXPECT_EQ(doubled->computeScaleFactor({15, 11}), 2.0f);
    doubled->updateRect(rectForFactor(1.0f));
    EXPECT_EQ(doubled->getScaleFactor(), 2.0f);
    doubled->updateRect(rectForFactor(2.0f));
    EXPECT_EQ(doubled->getScaleFactor(), 4.0f);
}

TEST_F(MapViewGeometry, TheFramebufferSourceFitsTheDestination)
{
    // 15 x 11 tiles of 32 pixels inside 18 x 14: the shown part starts one tile in, 480 x 352 pixels.
    const struct
    {
        const char* name;
        Size dest;
        float zoomFraction;
        Point moveBy;
        Point walkOffset;
        const char* source;
    } cases[] = {
        {"equal", {480, 352}, 1.0f, {}, {}, "32,32 480x352"},
        {"no destination", {0, 0}, 1.0f, {}, {}, "32,32 480x352"},
        {"wider", {960, 352}, 1.0f, {}, {}, "32,120 480x176"},
        {"taller", {480, 704}, 1.0f, {}, {}, "152,32 240x352"},
        {"zoom fraction 0.5", {480, 352}, 0.5f, {}, {}, "152,120 240x176"},
        {"move offset", {480, 352}, 1.0f, {40, -8}, {}, "40,24 480x352"},
        {"walk offset of the followed creature", {480, 352}, 1.0f, {}, {-10, 5}, "22,37 480x352"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto view = makeView();
        view->setZoomFraction(c.zoomFraction);
        if (c.moveBy != Point()) {
            view->setCameraPosition(kStart);
            view->move(c.moveBy.x, c.moveBy.y);
        }
        if (c.walkOffset != Point()) {
            const auto creature = std::make_shared<PosedCreature>();
            creature->placeAt(kStart);
            creature->pose(c.walkOffset, true);
            view->followCreature(creature);
        }
        EXPECT_EQ(text(view->calcFramebufferSource(c.dest)), c.source);
    }
}

TEST_F(MapViewGeometry, TheRectangleIsMappedAgainOnlyWhenItOrTheCameraChanged)
{
    const auto view = makeView();
    view->setCameraPosition(kStart);
    // One and a half times the sprites keeps the factor 1: the screen scales the framebuffer.
    const Rect rect(10, 20, 720, 528);
    view->updateRect(rect);
    const MapViewDrawingState& state = view->getDrawingState();
    EXPECT_EQ(state.cachedCameraPosition, kStart);
    EXPECT_EQ(view->getScaleFactor(), 1.0f);
    EXPECT_EQ(text(state.framebufferSource), "32,32 480x352");
    EXPECT_EQ(state.sourceOrigin, Point(32, 32));
    EXPECT_EQ(state.scaleX, 1.5f);
    EXPECT_EQ(state.scaleY, 1.5f);
    EXPECT_FALSE(view->isRectDirty());

    // A move left in pixels only marks the rectangle; the next update maps it again.
    view->move(8, 0);
    view->updateRect(rect);
    EXPECT_EQ(text(state.framebufferSource), "40,32 480x352");

    // A new camera alone, with the same rectangle: stored, the tiles rebuilt and the source mapped anew.
    const Position elsewhere{120, 130, 7};
    view->setCameraPosition(elsewhere);
    view->move(-8, 0);
    view->updateRect(rect);
    EXPECT_EQ(state.cachedCameraPosition, elsewhere);
    EXPECT_TRUE(view->isUpdateVisibleTilesPending());
    EXPECT_EQ(text(state.framebufferSource), "32,32 480x352");
}

TEST_F(MapViewGeometry, AnEmptySourceLeavesTheScalesAsTheyWere)
{
    // A destination one pixel wide and far taller fits no column of the framebuffer: nothing to divide by.
    const auto view = makeView();
    view->updateRect(Rect(0, 0, 480, 352));
    view->updateRect(Rect(0, 0, 1, 400000));
    const MapViewDrawingState& state = view->getDrawingState();
    EXPECT_FALSE(state.framebufferSource.isValid());
    EXPECT_EQ(state.scaleX, 1.0f);
    EXPECT_EQ(state.scaleY, 1.0f);
    EXPECT_TRUE(std::isfinite(state.scaleX) && std::isfinite(state.scaleY));
}
