/*
 * Checks how the spell preview lays out its grid and what it draws there: tiles, objects, target,
 * effects, missiles and the caster. The grid bounds and the widget's rectangle decide the cell
 * size and corner, from which the other positions follow. A recording is examined three ways:
 * painted objects show the tiles, framebuffer releases show where things landed, and recorded
 * draws show which thing and phase was drawn. Effects and missiles depend on the test clock, so
 * those tests advance it before recording.
 */
#include "client/widgets/uispellpreview.h"
#include "gamewidgettesting.h"

#include <string>
#include <vector>

namespace {

using namespace widgetlooks;

// The tiles are found by this exact colour, so it has to match the one the widget paints with.
const Color kTileGrey(134, 139, 143, 255);

class SpellPreviewTest : public GameWidgetTest
{
protected:
    // The grey tiles of the last recording, as one painted object.
    static PaintedObject tiles()
    {
        // The grid is painted as one object with a quad for each tile, so the first match holds
        // them all. Without tiles the result is a default object.
        for (const PaintedObject& object : painted())
            if (!object.textured && object.color == kTileGrey) return object;
        return {};
    }
    // Where the framebuffers of the last recording were released, in order.
    static std::vector<Rect> pictures()
    {
        std::vector<Rect> rects;
        // A framebuffer is bound before a thing is drawn and released to its place on screen, so
        // the release steps carry the rectangles wanted.
        for (const FrameBufferStep& step : frameBufferSteps())
            if (!step.bind) rects.push_back(step.dest);
        return rects;
    }
};

TEST_F(SpellPreviewTest, TheGridIsCentredInCellsOfAtLeastTwelvePixels)
{
    struct Case
    {
        const char* name;
        UISpellPreview::GridBounds bounds;
        Rect rect;
        int cell;
        Point corner;
        size_t tiles;
        Rect tileBounds;
    };
    // The cell is the smaller of width over columns and height over rows: 100 / 5 = 20 against 120
    // / 5 = 24. The spare 20 pixels of height put the corner at y 10. For 21 cells 100 / 21 is
    // raised to 12, making 252 pixels, and centring gives (100 - 252) / 2 = -76. Each tile is
    // inset by one pixel.
    const Case cases[] = {
        {"5 × 5 in 100 × 120", {-2, -2, 2, 2}, {0, 0, 100, 120}, 20, {0, 10}, 25, Rect(1, 11, 98, 98)},
        // 21 × 21 cells of 12 overflow the widget; the tiles that meet the 128 × 128 screen are drawn.
        {"21 × 21 in 100 × 100", {-10, -10, 10, 10}, {0, 0, 100, 100}, 12, {-76, -76}, 121, Rect(-3, -3, 130, 130)},
        {"one tile in 30 × 30", {0, 0, 0, 0}, {10, 10, 30, 30}, 30, {10, 10}, 1, Rect(11, 11, 28, 28)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto preview = place<UISpellPreview>(c.rect);
        preview->setGridBounds(c.bounds.minX, c.bounds.minY, c.bounds.maxX, c.bounds.maxY);
        const auto grid = preview->placeGrid();
        // The corner and cell are read through this result, which is empty when the grid cannot be
        // placed.
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->cell, c.cell);
        EXPECT_EQ(Point(static_cast<int>(grid->left), static_cast<int>(grid->top)), c.corner);
        recordWidget(preview);
        const PaintedObject drawn = tiles();
        EXPECT_EQ(drawn.quads, c.tiles);
        EXPECT_EQ(drawn.bounds, c.tileBounds);
    }
}

TEST_F(SpellPreviewTest, AnEmptyOrInvertedGridDrawsNothingOfThePreview)
{
    // The first two are inverted on one axis. The others are ordered but too large: from -2^30 to
    // 2^30 is 2^31 + 1 cells, more than a 32-bit int can count. The caster is set so that anything
    // drawn by mistake would be noticed.
    for (const UISpellPreview::GridBounds& bounds :
         {UISpellPreview::GridBounds{1, 0, 0, 0}, UISpellPreview::GridBounds{0, 1, 0, 0},
          UISpellPreview::GridBounds{-1073741824, 0, 1073741824, 0},
          UISpellPreview::GridBounds{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}}) {
        const auto preview = place<UISpellPreview>({0, 0, 100, 100});
        preview->setGridBounds(bounds.minX, bounds.minY, bounds.maxX, bounds.maxY);
        preview->setPlayerOutfit(figure());
        EXPECT_FALSE(preview->placeGrid());
        recordWidget(preview);
        EXPECT_TRUE(painted().empty());
        EXPECT_TRUE(recorder.takeDraws().empty());
    }
}

// Bounds near ±2^30 make a grid of 2^31 − 1 cells a side: only the cells that meet the visible rectangle are
// walked, and they are the cells that would show.
TEST_F(SpellPreviewTest, FarBoundsDrawOnlyTheCellsThatMeetTheVisibleRectangle)
{
    // The largest bound still accepted when used on both sides: twice 2^30 - 1, plus one for tile
    // zero, is 2^31 - 1 cells.
    constexpr int32_t kFar = (1 << 30) - 1;
    const auto preview = place<UISpellPreview>({0, 0, 100, 100});
    preview->setGridBounds(-kFar, -kFar, kFar, kFar);
    preview->setPlayerOutfit(figure());
    preview->addObject(0, 0, kBox);
    preview->addObject(kFar, kFar, kBox);
    recordWidget(preview);
    const PaintedObject drawn = tiles();
    // The 11 by 11 tiles match the 21 by 21 case above, since both grids have 12-pixel cells
    // centred in the same rectangle.
    EXPECT_EQ(drawn.quads, 121u);
    EXPECT_EQ(drawn.bounds, Rect(-3, -3, 130, 130));
    // The object on tile (0, 0) and the caster are near the middle; the one in the far corner is not drawn.
    EXPECT_EQ(pictures(), (std::vector<Rect>{Rect(44, 44, 12, 12), Rect(38, 32, 24, 24)}));

    // Inside a clipping widget the clip is the visible rectangle.
    preview->setClipping(true);
    // Tile zero now starts at 15 - 6 = 9, so the columns at -3, 9 and 21 meet the 30 pixels, and
    // likewise the rows: 3 by 3 tiles.
    preview->setRect({0, 0, 30, 30});
    recordInterface([&] { preview->draw(preview->getRect(), DrawPoolType::FOREGROUND); });
    EXPECT_EQ(tiles().quads, 9u);
}

TEST_F(SpellPreviewTest, ThingsAreDrawnInTheirCellsAndTheCasterAboveTileZero)
{
    const auto preview = place<UISpellPreview>({0, 0, 100, 120});
    preview->setGridBounds(-2, -2, 2, 2);
    preview->addObject(1, 1, kBox);
    preview->setTargetPosition(-1, 0);
    preview->setPlayerOutfit(figure());
    recordWidget(preview);
    // Object on (1, 1), target on (-1, 0), then the caster: half a cell left and a cell above tile (0, 0).
    EXPECT_EQ(pictures(), (std::vector<Rect>{Rect(60, 70, 20, 20), Rect(20, 50, 20, 20), Rect(30, 30, 40, 40)}));
    std::vector<uint16_t> ids;
    for (const RecordedDraw& draw : recorder.takeDraws())
        ids.push_back(draw.typeId);
    // The ids follow the order of drawing, which also fixes what covers what: the caster comes
    // last, on top.
    EXPECT_EQ(ids, (std::vector<uint16_t>{kBox, UISpellPreview::kTargetItemId, kFigure}));
}

TEST_F(SpellPreviewTest, TheTargetAtTileZeroIsHiddenEvenWithItsItem)
{
    const auto preview = place<UISpellPreview>({0, 0, 100, 100});
    preview->setGridBounds(-2, -2, 2, 2);
    preview->setTargetPosition(1, 1);
    ASSERT_TRUE(preview->hasTarget());
    ASSERT_TRUE(preview->getTarget());
    // Tile zero means no target. The item made for the earlier position is kept, so hasTarget()
    // and not getTarget() tells whether one is shown.
    preview->setTargetPosition(0, 0);
    EXPECT_FALSE(preview->hasTarget());
    EXPECT_TRUE(preview->getTarget());
    recordWidget(preview);
    EXPECT_TRUE(recorder.takeDraws().empty());
}

TEST_F(SpellPreviewTest, ObjectsAreRemovedByTileAndIdAndEntriesWithoutIdAreRefused)
{
    const auto preview = place<UISpellPreview>({0, 0, 100, 100});
    preview->addObject(1, 1, kBox);
    preview->addObject(1, 1, kBigBox);
    preview->addObject(0, 1, kBox);
    // Zero and negative ids are refused, so the count below covers the first three objects.
    preview->addObject(2, 2, 0);
    preview->addObject(2, 2, -5);
    EXPECT_EQ(preview->getObjectCount(), 3u);
    // The tile matches but the id does not, so nothing is removed.
    preview->removeObject(0, 1, kBigBox);
    EXPECT_EQ(preview->getObjectCount(), 3u);
    // An id of 0 stands for all objects on the tile, so both on (1, 1) go and the one on (0, 1)
    // stays.
    preview->removeObject(1, 1, 0);
    EXPECT_EQ(preview->getObjectCount(), 1u);
    preview->removeObject(0, 1, kBox);
    EXPECT_EQ(preview->getObjectCount(), 0u);

    preview->setGridBounds(-1, -1, 1, 1);
    preview->setPlayerOutfit(figure());
    preview->setTargetPosition(1, 0);
    preview->addEffect(0, 0, 0);
    preview->addMissile(-1, 0, 0, 1, 0);
    preview->addEffect(1, 1, kSpark);
    // Clearing takes away the target, its item, effects and missiles, but leaves the caster and
    // the grid bounds: 3 by 3 tiles are still drawn.
    preview->clearAll();
    EXPECT_FALSE(preview->hasTarget());
    EXPECT_FALSE(preview->getTarget());
    EXPECT_TRUE(preview->getPlayer());
    recordWidget(preview);
    EXPECT_EQ(pictures().size(), 1u) << "only the caster";
    EXPECT_EQ(tiles().quads, 9u);
}

TEST_F(SpellPreviewTest, AMissileFliesTwoHundredTwentyMillisecondsATileThenRests)
{
    // Three tiles take 3 × 220 = 660 ms, and 400 ms of rest make 1060. A missile without flight
    // counts as one tile, 220 + 400 = 620. The longest distance would overflow, so the result
    // stops at the largest 32-bit value.
    EXPECT_EQ(UISpellPreview::missileLoopDuration(0, 0, 3, 0), 1060u);
    EXPECT_EQ(UISpellPreview::missileLoopDuration(0, 0, 0, 0), 620u);
    EXPECT_EQ(UISpellPreview::missileLoopDuration(0, 0, 1, 0), 620u);
    EXPECT_EQ(UISpellPreview::missileLoopDuration(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), UINT32_MAX);

    // One row of four 40-pixel cells.
    const auto preview = place<UISpellPreview>({0, 0, 160, 40});
    preview->setGridBounds(0, 0, 3, 0);
    preview->addMissile(kArrow, 0, 0, 3, 0);
    // Each call moves the clock on from the last, so the checks fall at 0, 330, 660, 1059 and 1060
    // ms. The last picture is the missile.
    const auto cellAt = [&](int64_t millis) {
        advance(millis);
        recordWidget(preview);
        const auto rects = pictures();
        return rects.empty() ? Rect() : rects.back();
    };
    EXPECT_EQ(cellAt(0), Rect(0, 0, 40, 40));
    EXPECT_EQ(cellAt(330), Rect(60, 0, 40, 40)) << "halfway";
    EXPECT_EQ(cellAt(330), Rect(120, 0, 40, 40)) << "landed";
    EXPECT_EQ(cellAt(399), Rect(120, 0, 40, 40)) << "resting";
    EXPECT_EQ(cellAt(1), Rect(0, 0, 40, 40)) << "again from the start";
}

TEST_F(SpellPreviewTest, MissilesFaceTheWayTheyFlyAndOneWithoutFlightFacesEast)
{
    struct Case
    {
        const char* name;
        int32_t toX, toY;
        Mwk::Direction direction;
    };
    // The longer axis decides the direction, so (2, 1) is east and (1, -2) is north. On a tie the
    // horizontal axis wins.
    const Case cases[] = {
        {"east", 2, 1, Mwk::East},    {"west", -2, 1, Mwk::West},      {"north", 1, -2, Mwk::North},
        {"south", -1, 2, Mwk::South}, {"a diagonal", 2, 2, Mwk::East}, {"nowhere", 0, 0, Mwk::East},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto preview = place<UISpellPreview>({0, 0, 100, 100});
        preview->setGridBounds(-2, -2, 2, 2);
        preview->addMissile(kArrow, 0, 0, c.toX, c.toY);
        recordWidget(preview);
        const auto draws = recorder.takeDraws();
        ASSERT_EQ(draws.size(), 1u);
        // A plain missile facing the expected way serves as reference, so the test needs no
        // pattern numbers of its own. The preview's draws were taken out of the recorder before,
        // leaving one draw here.
        Missile facing;
        facing.setId(kArrow);
        facing.setDirection(c.direction);
        recordInterface([&] { facing.draw(Point(), 1, nullptr); });
        const auto expected = recorder.takeDraws();
        ASSERT_EQ(expected.size(), 1u);
        EXPECT_EQ(draws[0].call.xPattern, expected[0].call.xPattern);
        EXPECT_EQ(draws[0].call.yPattern, expected[0].call.yPattern);
    }
    // A missile without flight rests on its tile for its whole loop of 620 ms.
    const auto preview = place<UISpellPreview>({0, 0, 100, 100});
    preview->setGridBounds(-2, -2, 2, 2);
    preview->addMissile(kArrow, 0, 0, 0, 0);
    recordWidget(preview);
    // This is the last millisecond of the loop, and the missile must still be on tile zero at
    // 40,40.
    advance(619);
    recordWidget(preview);
    EXPECT_EQ(pictures(), (std::vector<Rect>{Rect(40, 40, 20, 20)}));
}

TEST_F(SpellPreviewTest, EffectsReplayFromTheirFirstPhaseAfterAtLeastThreeHundredMilliseconds)
{
    // Three phases of 75 ms: 225 ms, raised to 300.
    const auto preview = place<UISpellPreview>({0, 0, 100, 100});
    preview->setGridBounds(-2, -2, 2, 2);
    preview->addEffect(1, 0, kSpark);
    std::vector<int> phases;
    // The steps reach 0, 100, 299 and 300 ms. At 100 the second phase is showing; at 299 the three
    // phases are over and the last one is held; at 300 the effect starts again.
    for (const int64_t step : {0, 100, 199, 1}) {
        advance(step);
        recordWidget(preview);
        for (const RecordedDraw& draw : recorder.takeDraws())
            phases.push_back(draw.call.phase);
    }
    EXPECT_EQ(phases, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(pictures(), (std::vector<Rect>{Rect(60, 40, 20, 20)}));
}

TEST_F(SpellPreviewTest, ScriptsDescribeTheSpell)
{
    const auto preview = place<UISpellPreview>({0, 0, 100, 120});
    expose("preview", preview);
    // The direction is given before the outfit, yet the player must face west afterwards, so it
    // has to be remembered until there is a player. The last entry in the trail shows that
    // create() returns a new widget on each call.
    run(R"(
        table.insert(trail, preview:getClassName())
        preview:setGridBounds(-2, -2, 2, 2)
        preview:setPlayerDirection(3)
        preview:setPlayerOutfit({type = 2})
        preview:setTargetPosition(1, -1)
        preview:addObject(1, 1, 100)
        preview:addEffect(0, 1, 1)
        preview:addMissile(1, 0, 0, 2, 0)
        preview:removeObject(1, 1, 100)
        table.insert(trail, tostring(UISpellPreview.create() ~= UISpellPreview.create()))
    )");
    EXPECT_EQ(trail(), "UISpellPreview true");
    // The direction is read through this pointer next, so a missing player ends the test here.
    ASSERT_TRUE(preview->getPlayer());
    EXPECT_EQ(preview->getPlayer()->getDirection(), Mwk::West);
    EXPECT_TRUE(preview->hasTarget());
    EXPECT_EQ(preview->getObjectCount(), 0u);
    run("preview:clearAll()");
    EXPECT_FALSE(preview->hasTarget());
}

} // namespace
