/*
 * Draws creatures on the map, into a light view and into a rectangle of the foreground pool, and
 * compares what was recorded with expected positions, layers, colours, shaders and buffers. A test
 * builds a creature from a look in creaturelooks, draws it inside a callable given to drawn or
 * paintedRects, and checks the values these hand back. The fixtures build on CreatureDrawTest and
 * reduce a drawing to small values that compare with one assertion. Client version, map light,
 * clock, shaders and paperdolls outlive a single drawing, so a test sets what it needs before
 * drawing and clears the registries before an assertion can end it.
 */
#include "client/game-objects/attachedeffect.h"
#include "client/game-objects/paperdoll.h"
#include "client/game-objects/paperdollmanager.h"
#include "client/map/lightview.h"
#include "client/map/tileflags.h"
#include "creaturedrawtesting.h"
#include "framework/graphics/painter.h"
#include "framework/graphics/shaders/shadermanager.h"
#include "support/lightviewtesting.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

namespace cl = creaturelooks;

// Map and light expectations are offsets from this point. The largest one up or left is 24 pixels,
// a rider at scale 2, so no expected position turns negative.
const Point kDest(200, 160);

// The part of a recorded draw that tells which piece of which look was drawn. The defaulted
// equality lets a whole sequence be compared at once, so a missing, extra or swapped draw fails.
struct LayerDraw
{
    uint16_t typeId;
    int layer;
    int yPattern;
    bool operator==(const LayerDraw&) const = default;
};

// GoogleTest finds this through the namespace of LayerDraw and prints readable entries when a
// sequence differs, instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const LayerDraw& draw)
{
    return out << '{' << draw.typeId << " layer " << draw.layer << " row " << draw.yPattern << '}';
}

// Keeps the order of recording, since most sequences compared here are about what lies over what.
// Destination, colour and shader are dropped and checked separately by index.
std::vector<LayerDraw> layersOf(const std::vector<RecordedDraw>& draws)
{
    std::vector<LayerDraw> layers;
    for (const RecordedDraw& draw : draws)
        layers.push_back({draw.typeId, draw.call.layer, draw.call.yPattern});
    return layers;
}

class CreatureMapDraw : public CreatureDrawTest
{
protected:
    // The scale is set within the recorded callable, right before the creature is drawn, so a call
    // does not depend on the scale left by an earlier one. The null light view keeps light out of
    // these drawings.
    std::vector<RecordedDraw> drawnOnMap(Creature& creature, float scale = 1.0f, const Point& dest = kDest)
    {
        return drawn([&] {
            g_drawPool.setScaleFactor(scale);
            creature.draw(dest, DrawThings, nullptr);
        });
    }
};

// Visibility depends on the kind of creature, its type and the client version. The invisible look
// hides a monster but not a player; a dead creature of type 1 is gone at version 1300 but still
// drawn at 1200, while type 5 is drawn at both.
TEST_F(CreatureMapDraw, OnlyCreaturesThatCanBeSeenAreDrawnAndTheDeadOnlyWhereTheyStay)
{
    struct VisibilityCase
    {
        const char* name;
        std::function<CreaturePtr()> make;
        uint16_t clientVersion;
        bool drawn;
    };
    // Returns a factory, not a creature, so that the creature is made in the loop after the
    // version of its row is set. The inner lambda copies type, because the outer call has ended by
    // the time it runs.
    auto dead = [](uint8_t type) {
        return [type] {
            CreaturePtr creature = make(cl::look(cl::kPlain));
            creature->setHealthPercent(0);
            creature->setType(type);
            return creature;
        };
    };
    const VisibilityCase cases[] = {
        {"an invisible monster", [] { return CreaturePtr(make(cl::otherLook(ThingCategoryEffect, cl::kInvisible))); }, 1300, false},
        {"an invisible player", [] { return CreaturePtr(make<Player>(cl::otherLook(ThingCategoryEffect, cl::kInvisible))); }, 1300,
         true},
        {"dead, type 1, version 1300", dead(1), 1300, false},
        {"dead, type 5, version 1300", dead(5), 1300, true},
        {"dead, type 1, version 1200", dead(1), 1200, true},
        {"dead, type 5, version 1200", dead(5), 1200, true},
    };
    for (const VisibilityCase& visibility : cases) {
        SCOPED_TRACE(visibility.name);
        game().clientVersion(visibility.clientVersion);
        const CreaturePtr creature = visibility.make();
        // Both kinds of square are set on the creature of every row, so an empty list of
        // rectangles means that they were held back, not that there were none to draw.
        creature->addTimedSquare(2);
        creature->showStaticSquare(Color::red);
        const auto rects = paintedRects(DrawPoolType::MAP, [&] { creature->draw(kDest, DrawThings, nullptr); });
        // Taking the draws also empties the recorder for the next row; otherwise a hidden creature
        // could be credited with the sprites of the one before.
        EXPECT_EQ(!recorder.takeDraws().empty(), visibility.drawn);
        // The squares go with the creature.
        EXPECT_EQ(!rects.empty(), visibility.drawn);
    }
}

// Both squares start from the displaced sprite, and the timed one lies 2 pixels further in on
// every side. At scale 1 the static square begins at 8 up and left and is 32 wide; the timed one
// begins at 8 - 2 = 6 and is 32 - 4 = 28 wide. Inset, size and thickness all follow the pool's
// scale: at 0.5 they give 3, 14 and 1.
TEST_F(CreatureMapDraw, SquaresAreOutlinesAroundTheSpriteAtThePoolsScale)
{
    struct SquareCase
    {
        const char* name;
        bool timed;
        float scale;
        Rect outline;
        int thickness;
    };
    // cl::kBody is displaced by (8, 8).
    const SquareCase cases[] = {
        {"timed, scale 1", true, 1.0f, Rect(kDest - Point(6, 6), Size(28, 28)), 2},
        {"timed, scale 0.5", true, 0.5f, Rect(kDest - Point(3, 3), Size(14, 14)), 1},
        {"static, scale 1", false, 1.0f, Rect(kDest - Point(8, 8), Size(32, 32)), 2},
        {"static, scale 2", false, 2.0f, Rect(kDest - Point(16, 16), Size(64, 64)), 4},
    };
    for (const SquareCase& square : cases) {
        SCOPED_TRACE(square.name);
        const CreaturePtr creature = make(cl::look(cl::kBody));
        if (square.timed)
            creature->addTimedSquare(5);
        else
            creature->showStaticSquare(Color::red);
        // The sides of an outline are plain fills, so textured rectangles are left out before
        // counting.
        std::vector<Rect> sides;
        for (const PaintedRect& painted : paintedRects(DrawPoolType::MAP, [&] {
                 g_drawPool.setScaleFactor(square.scale);
                 creature->draw(kDest, DrawThings, nullptr);
             }))
            if (!painted.textured) sides.push_back(painted.rect);
        // Has to stop the test, as sides[0] is read next.
        ASSERT_EQ(sides.size(), 4u);
        Rect outline = sides[0];
        // Joins the four sides into the rectangle that encloses them. The corners x2 and y2 are
        // inclusive, hence the + 1: for the timed square at scale 1, x runs from 194 to 221, which
        // is 221 - 194 + 1 = 28 pixels.
        for (const Rect& side : sides)
            outline = Rect(std::min(outline.x1, side.x1), std::min(outline.y1, side.y1),
                           std::max(outline.x2, side.x2) - std::min(outline.x1, side.x1) + 1,
                           std::max(outline.y2, side.y2) - std::min(outline.y1, side.y1) + 1);
        EXPECT_EQ(outline, square.outline);
        // This reads the thickness from a height, so the first side recorded has to be a
        // horizontal one; a vertical side would give its length.
        EXPECT_EQ(sides[0].height(), square.thickness);
        // The sprite was recorded along with the square and is of no interest here, so it is
        // thrown away before the next case.
        recorder.takeDraws();
    }
}

// The creature's own scale of 2 must be in force while its sprite is recorded and gone afterwards,
// or whatever is drawn next in the same pool would be enlarged too. The destination moves up and
// left so that the look grows evenly around its centre and not towards the lower right.
TEST_F(CreatureMapDraw, ACreatureOfItsOwnScaleGrowsAroundItsCentreAndThePoolKeepsItsScale)
{
    const CreaturePtr creature = make(cl::look(cl::kBody));
    creature->setScaleFactor(2.0f, 0);
    float after = 0;
    const auto draws = drawn([&] {
        creature->draw(kDest, DrawThings, nullptr);
        // Read before the callable ends, so the value is the one the creature itself left in the
        // pool.
        after = g_drawPool.getScaleFactor();
    });
    ASSERT_FALSE(draws.empty());
    // Half of the sprite size and the displacement, (32 + 8) / 2, times the growth of 1.
    EXPECT_EQ(draws[0].call.dest, kDest - Point(20, 20));
    EXPECT_EQ(draws[0].scale, 2.0f);
    EXPECT_EQ(after, 1.0f);
}

// The base layer of a row is drawn in normal mode and white, and its four masks follow at the same
// place in composition mode 1, tinted with the outfit's colours. With two rows this makes 2 x 5 =
// 10 draws, and the plain creature adds the eleventh.
TEST_F(CreatureMapDraw, TheOutfitDrawsItsRowsByAddonAndItsColourMasksMultiplied)
{
    // The addon value works as a set of bits, with row r taken when bit r - 1 is set: 2 is 1 << 1,
    // so row 2 is drawn and row 1 is skipped.
    Outfit outfit = cl::look(cl::kBody, 0, 2);
    // Four different values, so that a mask tinted with its neighbour's colour does not pass
    // unnoticed.
    outfit.setHead(10);
    outfit.setBody(20);
    outfit.setLegs(30);
    outfit.setFeet(40);
    const CreaturePtr creature = make(outfit);
    creature->setDirection(Mwk::West);
    // Drawn after the coloured outfit in the same recording, so that a composition mode left
    // behind by the last mask would show up on this sprite.
    const CreaturePtr plain = make(cl::look(cl::kPlain));
    const auto draws = drawn([&] {
        creature->draw(kDest, DrawThings, nullptr);
        plain->draw(kDest, DrawThings, nullptr);
    });
    // Addons 2: the base row and row 2, each with its masks head, body, legs, feet.
    EXPECT_EQ(layersOf(draws), (std::vector<LayerDraw>{{cl::kBody, 0, 0}, {cl::kBody, 4, 0}, {cl::kBody, 1, 0}, {cl::kBody, 2, 0},
                                                       {cl::kBody, 3, 0}, {cl::kBody, 0, 2}, {cl::kBody, 4, 2}, {cl::kBody, 1, 2},
                                                       {cl::kBody, 2, 2}, {cl::kBody, 3, 2}, {cl::kPlain, 0, 0}}));
    ASSERT_EQ(draws.size(), 11u);
    const Color masks[] = {outfit.getHeadColor(), outfit.getBodyColor(), outfit.getLegsColor(), outfit.getFeetColor()};
    // Here row counts the rows that were drawn and is not the pattern: row 1 is the addon row with
    // yPattern 2, and its base sits at index 5 with the masks at 6 to 9.
    for (int row = 0; row < 2; ++row) {
        const RecordedDraw& base = draws[5 * row];
        EXPECT_EQ(base.compositionMode, 0u);
        EXPECT_EQ(base.call.color, Color::white);
        EXPECT_EQ(base.call.xPattern, Mwk::West);
        for (int mask = 0; mask < 4; ++mask) {
            // The masks array follows the order of drawing, not the layer numbers: mask 0 is the
            // head, which is layer 4, and masks 1 to 3 are layers 1 to 3.
            const RecordedDraw& draw = draws[5 * row + 1 + mask];
            EXPECT_EQ(draw.compositionMode, 1u);
            EXPECT_EQ(draw.call.color, masks[mask]);
            EXPECT_EQ(draw.call.dest, base.call.dest);
        }
    }
    // The composition mode is back to normal for what follows.
    EXPECT_EQ(draws.back().compositionMode, 0u);
}

// There are two separate ways to end up without masks: colouring switched off on a look that has
// mask layers, and a look with a single layer whose colouring is left on.
TEST_F(CreatureMapDraw, NoMasksWithoutOutfitColoursOrWithOneLayer)
{
    const CreaturePtr uncoloured = make(cl::look(cl::kBody));
    uncoloured->setDrawOutfitColor(false);
    const CreaturePtr oneLayer = make(cl::look(cl::kPlain));
    for (const CreaturePtr& creature : {uncoloured, oneLayer}) {
        for (const RecordedDraw& draw : drawnOnMap(*creature)) {
            EXPECT_EQ(draw.call.layer, 0);
            EXPECT_EQ(draw.compositionMode, 0u);
        }
    }
}

// The mount goes at the tile less its own displacement of (4, 6), which is (196, 154). The rider
// starts from that point and is shifted by (8, 8) the other way, to (204, 162). The shader set for
// the mount must not reach the rider.
TEST_F(CreatureMapDraw, AMountIsDrawnFirstWithItsShaderAndTheRiderSitsOnItsDisplacement)
{
    g_shaders.createShader("gold", false);
    const CreaturePtr rider = make(cl::look(cl::kBody, cl::kMount));
    rider->setMountShader("gold");
    const auto draws = drawnOnMap(*rider);
    // Fetched before the registry is cleared. The shared pointer keeps the program alive, so its
    // address can still be compared below.
    const PainterShaderProgramPtr gold = g_shaders.getShader("gold");
    // Cleared ahead of the assertions, because a failing ASSERT leaves the test at once and the
    // shader would stay registered for the tests that follow.
    g_shaders.clear();
    // At least two and not exactly two, since the rider's mask layers are recorded after its base
    // layer.
    ASSERT_GE(draws.size(), 2u);
    EXPECT_EQ(draws[0].typeId, cl::kMount);
    EXPECT_EQ(draws[0].shader, gold);
    EXPECT_EQ(draws[0].call.dest, kDest - Point(4, 6));
    EXPECT_EQ(draws[0].call.zPattern, 0);
    EXPECT_EQ(draws[1].typeId, cl::kBody);
    EXPECT_EQ(draws[1].shader, nullptr);
    // Lifted off the mount's displacement, then by the rider's own, on the mounted pattern.
    EXPECT_EQ(draws[1].call.dest, kDest - Point(4, 6) + Point(8, 8));
    EXPECT_EQ(draws[1].call.zPattern, 1);
}

// This mount carries a seat for each direction in place of one displacement for all. The seat
// moves the rider alone, and the mount stays on the tile.
TEST_F(CreatureMapDraw, TheOffsetMountSeatsItsRiderByDirection)
{
    struct RiderCase
    {
        Mwk::Direction direction;
        Point offset;
    };
    const RiderCase cases[] = {
        {Mwk::North, {6, -12}}, {Mwk::East, {-8, -12}}, {Mwk::South, {-6, -10}}, {Mwk::West, {6, -12}}};
    for (const float scale : {1.0f, 2.0f}) {
        for (const RiderCase& rider : cases) {
            SCOPED_TRACE(::testing::Message() << "direction " << rider.direction << ", scale " << scale);
            const CreaturePtr creature = make(cl::look(cl::kPlain, cl::kOffsetMount));
            creature->setDirection(rider.direction);
            const auto draws = drawnOnMap(*creature, scale);
            ASSERT_EQ(layersOf(draws), (std::vector<LayerDraw>{{cl::kOffsetMount, 0, 0}, {cl::kPlain, 0, 0}}));
            EXPECT_EQ(draws[0].call.dest, kDest);
            // The seat offset grows with the pool's scale. Facing East at scale 2, (-8, -12)
            // becomes (-16, -24), which puts the rider at (184, 136).
            const Point expected(static_cast<int>(rider.offset.x * scale), static_cast<int>(rider.offset.y * scale));
            EXPECT_EQ(draws[1].call.dest, kDest + expected);
        }
    }
}

// The order expected is the effect below, the look, the effect on top, then the look once more as
// a silhouette in the mark's colour. The effects have no part in the silhouette, so four draws
// belong to the marked creature and the fifth to the plain one after it.
TEST_F(CreatureMapDraw, AttachedEffectsGoBelowAndAboveAndAMarkRedrawsTheLookAloneInItsColour)
{
    const CreaturePtr creature = make(cl::look(cl::kPlain));
    creature->attachEffect(AttachedEffect::create(cl::kAura, ThingCategoryEffect));
    // This effect differs from the first by its flag alone; an effect that is not told otherwise
    // goes below the look.
    const AttachedEffectPtr above = AttachedEffect::create(cl::kAura, ThingCategoryEffect);
    above->setOnTop(true);
    creature->attachEffect(above);
    pump();
    creature->setMarked("#00ff00");
    const CreaturePtr plain = make(cl::look(cl::kPlain));
    const auto draws = drawn([&] {
        creature->draw(kDest, DrawThings, nullptr);
        plain->draw(kDest, DrawThings, nullptr);
    });
    ASSERT_EQ(layersOf(draws), (std::vector<LayerDraw>{{cl::kAura, 0, 0}, {cl::kPlain, 0, 0}, {cl::kAura, 0, 0}, {cl::kPlain, 0, 0},
                                                       {cl::kPlain, 0, 0}}));
    EXPECT_EQ(draws[1].call.color, Color::white);
    const RecordedDraw& silhouette = draws[3];
    EXPECT_EQ(silhouette.call.color, creature->getMarkedColor());
    // The painter is dereferenced on the next line, so a null one has to end the test here.
    ASSERT_NE(g_painter, nullptr);
    EXPECT_EQ(silhouette.shader, g_painter->getReplaceColorProgram());
    // The program is reset once the silhouette is drawn.
    EXPECT_EQ(draws[4].shader, nullptr);
}

// The look is first drawn into a buffer in the buffer's own coordinates, and the buffer is then
// released onto the map through the shader. The two shifts cancel out: the sprite is at (22, 22)
// inside, and the buffer lands 22 pixels up and left of the destination, so the look is still seen
// at kDest.
TEST_F(CreatureMapDraw, AShaderThatNeedsAFramebufferDrawsTheOutfitIntoOneCentredOnTheLook)
{
    // The second argument asks for the framebuffer. The mount's shader is created with false and
    // is set on the sprite draw directly.
    g_shaders.createShader("glow", true);
    const CreaturePtr creature = make(cl::look(cl::kSmall));
    creature->setShader("glow");
    // These point at objects held by the pool, so nothing may be drawn into the pool until the
    // last of them has been checked.
    std::vector<const DrawObject*> binds, releases;
    const auto draws = drawn([&] { creature->draw(kDest, DrawThings, nullptr); });
    const PainterShaderProgramPtr glow = g_shaders.getShader("glow");
    g_shaders.clear();
    for (const DrawObject& object : pool(DrawPoolType::MAP).getDrawingObjects()) {
        if (object.frameBufferOp == FrameBufferOp::Bind) binds.push_back(&object);
        if (object.frameBufferOp == FrameBufferOp::Release) releases.push_back(&object);
    }
    // Two sprites across (at least), 64 pixels; the look's visible 20 pixels centred: (64 - 20) / 2 = 22.
    ASSERT_EQ(binds.size(), 1u);
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(binds[0]->frameBufferSize, Size(64, 64));
    EXPECT_EQ(releases[0]->destRect, Rect(kDest - Point(22, 22), Size(64, 64)));
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].call.dest, Point(22, 22));
    // The shader composites the buffer.
    EXPECT_EQ(draws[0].shader, nullptr);
    EXPECT_EQ(releases[0]->state.shaderProgram, glow);
}

TEST_F(CreatureMapDraw, LooksOfOtherCategoriesAnimateByTheirOwnClock)
{
    struct LookCase
    {
        const char* name;
        Outfit outfit;
        int64_t step;
        // A set, since the test asks which phases appear at all, whatever phase the clock happens
        // to start in.
        std::set<int> phases;
    };
    const LookCase cases[] = {
        // Five phases without the first and the last, 500 ms each.
        {"invisible", cl::otherLook(ThingCategoryEffect, cl::kInvisible), 500, {1, 2, 3}},
        // The idle animator's 100 ms phases, not the items' 500 ms ticks.
        {"item", cl::otherLook(ThingCategoryItem, cl::kIdleItem), 100, {0, 1, 2}},
    };
    for (const LookCase& look : cases) {
        SCOPED_TRACE(look.name);
        // A player, because a monster with the invisible look is not drawn and would give no
        // phases.
        const PlayerPtr creature = make<Player>(look.outfit);
        std::set<int> phases;
        // The step equals the length of one phase, so twelve frames go four times through the
        // three phases expected.
        for (int frame = 0; frame < 12; ++frame) {
            for (const RecordedDraw& draw : drawnOnMap(*creature)) {
                phases.insert(draw.call.phase);
                EXPECT_EQ(draw.call.dest, kDest - creature->getDisplacement());
            }
            clock().advance(look.step);
        }
        EXPECT_EQ(phases, look.phases);
    }
}

// The lift climbs from the minimum by the bounce height and comes back, so a full swing takes
// twice the height. With minimum 2 and height 10 that is 20 ms, and frames 5 ms apart show 2, 7,
// 12, 7 and again 2. At half scale the values are 1 and 5, the swing lasts 10 ms, and the frames
// hit just the two ends, 1 and 6.
TEST_F(CreatureMapDraw, ABounceLiftsTheLookBetweenItsMinimumAndItsTopAndATooSmallOneHoldsItsMinimum)
{
    struct BounceCase
    {
        const char* name;
        uint8_t minHeight, height;
        float scale;
        std::vector<int> lifts;
    };
    // A step of 5 ms at speed 100: one pixel per millisecond.
    const BounceCase cases[] = {
        {"10 pixels from 2", 2, 10, 1.0f, {2, 7, 12, 7, 2, 7}},
        {"at half scale", 2, 10, 0.5f, {1, 6, 1, 6, 1, 6}},
        // 2 x 1 x 0.25 is below one pixel: no period to swing in, and the minimum 10 x 0.25 held.
        {"too small to swing", 10, 1, 0.25f, {2, 2, 2, 2, 2, 2}},
    };
    for (const BounceCase& bounce : cases) {
        SCOPED_TRACE(bounce.name);
        const CreaturePtr creature = make(cl::look(cl::kPlain));
        creature->setBounce(bounce.minHeight, bounce.height, 100);
        std::vector<int> lifts;
        for (size_t step = 0; step < bounce.lifts.size(); ++step) {
            // Screen y grows downwards, so the lift is the tile's y less the sprite's. The look
            // has one layer and adds one value per frame.
            for (const RecordedDraw& draw : drawnOnMap(*creature, bounce.scale))
                lifts.push_back(kDest.y - draw.call.dest.y);
            // Advanced after the frame is drawn, so the first value is the lift at 0 ms.
            clock().advance(5);
        }
        EXPECT_EQ(lifts, bounce.lifts);
    }
}

// The lower paperdoll goes beneath the mount as well as the rider. Both paperdolls take the
// rider's seat, (192, 148), and neither is moved by the displacement of its own look.
TEST_F(CreatureMapDraw, PaperdollsGoBelowAndAboveTheOutfitOnTheRidersSeat)
{
    g_paperdolls.registerPaperdoll(1, cl::kMount);
    g_paperdolls.registerPaperdoll(2, cl::kSmall);
    // The registered paperdoll serves as a template. A clone is changed and attached, so the entry
    // in the registry keeps its settings.
    const PaperdollPtr below = g_paperdolls.getById(1)->clone();
    // A paperdoll goes on top unless told otherwise, the reverse of an attached effect, so the
    // other one needs no call.
    below->setOnTop(false);
    const PaperdollPtr above = g_paperdolls.getById(2)->clone();
    const CreaturePtr creature = make(cl::look(cl::kPlain, cl::kOffsetMount));
    creature->setDirection(Mwk::East);
    // Attached in the reverse of the drawing order, so that the result can come from the flag
    // alone and not from the order of attaching.
    creature->attachPaperdoll(above);
    creature->attachPaperdoll(below);
    pump();
    const auto draws = drawnOnMap(*creature);
    g_paperdolls.clear();
    ASSERT_EQ(layersOf(draws), (std::vector<LayerDraw>{{cl::kMount, 0, 0}, {cl::kOffsetMount, 0, 0}, {cl::kPlain, 0, 0},
                                                       {cl::kSmall, 0, 0}}));
    // Both on the rider's seat, (-8, -12) facing East, and mounted.
    EXPECT_EQ(draws[0].call.dest, kDest + Point(-8, -12));
    EXPECT_EQ(draws[3].call.dest, kDest + Point(-8, -12));
    EXPECT_EQ(draws[2].call.dest, kDest + Point(-8, -12));
}

// The outfit goes from small to large and back, so a size remembered from an earlier outfit would
// be noticed in both directions.
TEST_F(CreatureMapDraw, TheExactSizeIsAtLeastTheSpriteSizeAndFollowsTheOutfit)
{
    const CreaturePtr creature = make(cl::look(cl::kSmall));
    EXPECT_EQ(creature->getExactSize(), g_gameConfig.getSpriteSize());
    creature->setOutfit(cl::look(cl::kLarge), false);
    EXPECT_EQ(creature->getExactSize(), 64);
    creature->setOutfit(cl::look(cl::kSmall), false);
    EXPECT_EQ(creature->getExactSize(), g_gameConfig.getSpriteSize());
}

class CreatureLight : public CreatureDrawTest
{
protected:
    struct Source
    {
        Point centre;
        Light light;
        bool operator==(const Source&) const = default;
    };
    // The lights the creature gave a light view under a dark sky.
    static std::vector<Source> lightsOf(Creature& creature)
    {
        // The view is owned by this function, so its sources are copied into plain values before
        // it goes away.
        const auto lights = makeDarkLightView();
        creature.drawLight(kDest, lights.get());
        std::vector<Source> sources;
        for (const LightSource& source : lights->getSources())
            sources.push_back({Point(source.x, source.y), Light{source.intensity, source.color}});
        return sources;
    }
};

// In the dark, that is under a dim map light or on floor 8, the local player's light is raised to
// intensity 2 at least and its colour is held to 215 at most: (5, 230) becomes (5, 215). On a
// bright surface nothing is added, and other players shed just the light they have.
TEST_F(CreatureLight, TheLocalPlayerShedsAFaintLightInTheDark)
{
    struct LightCase
    {
        const char* name;
        bool localPlayer;
        uint8_t mapIntensity;
        uint8_t floor;
        Light own;
        std::vector<Light> expected;
    };
    const LightCase cases[] = {
        {"dark map", true, 2, 7, {0, 215}, {{2, 215}}},
        {"below the sea floor", true, 255, 8, {0, 215}, {{2, 215}}},
        {"a colour above 215 in the dark", true, 2, 7, {5, 230}, {{5, 215}}},
        // A light without a colour is not the creature's: the type's, of intensity 0, is lit faintly.
        {"a colour of 0 in the dark", true, 2, 7, {5, 0}, {{2, 215}}},
        {"bright map on the surface", true, 255, 7, {0, 215}, {}},
        {"another player in the dark", false, 2, 7, {0, 215}, {}},
        {"another player's own light", false, 255, 7, {4, 30}, {{4, 30}}},
    };
    for (const LightCase& row : cases) {
        SCOPED_TRACE(row.name);
        g_map.setLight({row.mapIntensity, 215});
        const Position at{100, 100, row.floor};
        // The two make calls return different pointer types, so both are converted for the
        // conditional to have one type.
        const CreaturePtr creature = row.localPlayer ? CreaturePtr(make<LocalPlayer>(cl::look(cl::kPlain), at))
                                                     : CreaturePtr(make<Player>(cl::look(cl::kPlain), at));
        creature->setLight(row.own);
        // A light sits at the centre of the 32 pixel tile, 16 pixels in from the destination,
        // which is (216, 176).
        std::vector<Source> expected;
        for (const Light& light : row.expected)
            expected.push_back({kDest + Point(16, 16), light});
        EXPECT_EQ(lightsOf(*creature), expected);
    }
}

class CreatureBoxDraw : public CreatureDrawTest
{
protected:
    struct Buffer
    {
        Size size;
        Rect release;
        Point drawnAt;
    };
    // Draws in the foreground pool and gathers the buffer's size from its bind, the target from
    // its release and the position from the last draw. For a mounted look the last draw is the
    // rider, so drawnAt is the rider's place in the buffer and not the mount's.
    Buffer drawnInBox(Creature& creature, const Rect& destRect, uint8_t size, bool center, bool autoFit)
    {
        const auto draws = drawn([&] { creature.draw(destRect, size, center, autoFit); }, DrawPoolType::FOREGROUND);
        Buffer buffer{};
        for (const DrawObject& object : pool(DrawPoolType::FOREGROUND).getDrawingObjects()) {
            if (object.frameBufferOp == FrameBufferOp::Bind) buffer.size = object.frameBufferSize;
            if (object.frameBufferOp == FrameBufferOp::Release) buffer.release = object.destRect;
        }
        if (!draws.empty()) buffer.drawnAt = draws.back().call.dest;
        return buffer;
    }
};

// Without fitting the box is two sprites wide, 64 pixels. A small look then lands in the lower
// right at 64 - 32 = 32, or at 32 / 2 = 16 when centred. The rider's box is 64 + 12 = 76, and the
// rider ends at (32, 32), the same place as a small look without a mount.
TEST_F(CreatureBoxDraw, TheLookIsDrawnIntoABufferOfItsBoxAndReleasedIntoTheRectangle)
{
    struct BoxCase
    {
        const char* name;
        Outfit outfit;
        Mwk::Direction direction;
        uint8_t size;
        bool center;
        bool autoFit;
        Size buffer;
        Point drawnAt;
    };
    const Rect destRect(10, 20, 50, 50);
    const BoxCase cases[] = {
        {"small, fitted", cl::look(cl::kSmall), Mwk::South, 0, false, true, {32, 32}, {0, 0}},
        {"small, not fitted", cl::look(cl::kSmall), Mwk::South, 0, false, false, {64, 64}, {32, 32}},
        {"small, not fitted, centred", cl::look(cl::kSmall), Mwk::South, 0, true, false, {64, 64}, {16, 16}},
        {"large, fitted", cl::look(cl::kLarge), Mwk::South, 0, false, true, {64, 64}, {32, 32}},
        {"large, not fitted, centred", cl::look(cl::kLarge), Mwk::South, 0, true, false, {64, 64}, {32, 32}},
        // Room for the rider's (-8, -12) facing East: the box grows by 12 and the rider is moved into it.
        {"rider, not fitted", cl::look(cl::kPlain, cl::kOffsetMount), Mwk::East, 0, false, false, {76, 76}, {32, 32}},
        {"into a size square", cl::look(cl::kSmall), Mwk::South, 40, false, true, {32, 32}, {0, 0}},
    };
    for (const BoxCase& box : cases) {
        SCOPED_TRACE(box.name);
        const CreaturePtr creature = make(box.outfit);
        creature->setDirection(box.direction);
        const Buffer buffer = drawnInBox(*creature, destRect, box.size, box.center, box.autoFit);
        EXPECT_EQ(buffer.size, box.buffer);
        EXPECT_EQ(buffer.drawnAt, box.drawnAt);
        // A size of 0 fills the whole rectangle. Any other size gives a square of that size at its
        // top left corner, here 40 x 40 at (10, 20).
        EXPECT_EQ(buffer.release, box.size == 0 ? destRect : Rect(destRect.topLeft(), Size(box.size, box.size)));
    }
}

} // namespace
