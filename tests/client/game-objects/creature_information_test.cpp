/*
 * Checks where a creature's name, bars, boxes and icons are placed over the map and when they are
 * left out. Two plain tests give a hand-made view to informationAnchor and informationFrame and
 * compare the points and rectangles they return. The CreatureOverlay tests go through
 * drawInformation as a whole, collect the rectangles painted in the CREATURE_INFORMATION pool and
 * compare them in sorted order. Client version, features and drawing options are shared state: a
 * test sets them before it draws, and the fixture switches its two drawing options off again
 * afterwards.
 */
#include "client/game-objects/creatureinformation.h"
#include "client/map/mapviewdrawingstate.h"
#include "creaturedrawtesting.h"
#include "framework/app/graphicalapplication.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace cl = creaturelooks;
namespace ci = CreatureInformation;

// Creatures placed here stand on the camera's own square and floor, so nothing about their
// position hides them. Tests of the view's edges move away from it by whole squares.
const Position kCamera{100, 100, 7};
// The tile point of the camera's square in the map framebuffer.
const Point kTilePoint(256, 192);
const Color kBlack(0, 0, 0, 255);

// A view that shows the framebuffer one to one: source and target are the same rectangle and the
// origin is 0. A test that needs a zoom or a shifted origin changes the returned copy.
MapViewDrawingState viewOf(const Rect& rect, float scaleFactor = 1.0f)
{
    MapViewDrawingState view;
    view.rect = rect;
    view.framebufferSource = rect;
    view.sourceOrigin = {0, 0};
    view.scaleFactor = scaleFactor;
    view.cachedCameraPosition = kCamera;
    view.viewport = {8, 6, 9, 7};
    return view;
}

// Corners are inclusive, so 84 to 114 is a bar of 31 pixels. The expected left edges fit the
// anchor less 15.5, cut towards zero: 100 gives 84.5 and so 84, while 5 gives -10.5 and so -10.
// Name and bar also push each other: a name stopped at the top moves the bar down, and a bar
// stopped at the bottom moves the name up.
TEST(CreatureInformationGeometry, TheBarAndTheNameSitAroundTheAnchorAndInsideTheView)
{
    struct FrameCase
    {
        const char* name;
        float scaleFactor;
        InformationFrameRequest request;
        Rect bar;
        Rect nameRect;
    };
    const Rect screen(0, 0, 800, 600);
    // Sets just the fields the rows vary. Here k is the information scale, which divides the
    // anchor and is separate from the view's scaleFactor held in the row itself.
    auto request = [](Point anchor, Size nameSize, bool localPlayer = false, float k = 1.0f) {
        InformationFrameRequest r;
        r.anchor = anchor;
        r.nameSize = nameSize;
        r.localPlayer = localPlayer;
        r.informationScale = k;
        return r;
    };
    // The push below the top edge is 12 times the view's scale, and for the local player this is
    // multiplied again by twice the scale. At scale 2 it is 12 x 2 = 24 for others and 24 x 4 = 96
    // for the local player. At scale 6 the product 864 wraps at 256, and 864 - 3 x 256 leaves 96.
    const FrameCase cases[] = {
        {"the name 12 pixels above, the bar 31 x 4 at the anchor", 1.0f, request({100, 100}, {40, 10}),
         Rect::fromCorners(84, 100, 114, 103), Rect::fromCorners(80, 88, 119, 97)},
        {"a tall name pushes the bar 2 pixels below it", 1.0f, request({100, 100}, {40, 14}),
         Rect::fromCorners(84, 103, 114, 106), Rect::fromCorners(80, 88, 119, 101)},
        {"kept inside the view's left edge", 1.0f, request({5, 300}, {40, 10}), Rect::fromCorners(0, 300, 30, 303),
         Rect::fromCorners(0, 288, 39, 297)},
        {"a name at the top edge pushes the bar 12 below its top", 1.0f, request({100, 5}, {40, 10}),
         Rect::fromCorners(84, 12, 114, 15), Rect::fromCorners(80, 0, 119, 9)},
        {"at scale 2: 24 below", 2.0f, request({100, 5}, {40, 10}), Rect::fromCorners(84, 24, 114, 27), Rect::fromCorners(80, 0, 119, 9)},
        {"the local player: twice the scale times that", 1.0f, request({100, 5}, {40, 10}, true),
         Rect::fromCorners(84, 24, 114, 27), Rect::fromCorners(80, 0, 119, 9)},
        {"the local player at scale 2: 96", 2.0f, request({100, 5}, {40, 10}, true), Rect::fromCorners(84, 96, 114, 99),
         Rect::fromCorners(80, 0, 119, 9)},
        // 2 x 6 x 72 = 864 is 96 in eight bits.
        {"the local player at scale 6: cut to 8 bits", 6.0f, request({100, 5}, {40, 10}, true),
         Rect::fromCorners(84, 96, 114, 99), Rect::fromCorners(80, 0, 119, 9)},
        {"a bar at the bottom edge pulls the name 12 above its top", 1.0f, request({100, 597}, {40, 10}),
         Rect::fromCorners(84, 596, 114, 599), Rect::fromCorners(80, 584, 119, 593)},
        {"an information scale of 2 halves the anchor", 1.0f, request({200, 200}, {40, 10}, false, 2.0f),
         Rect::fromCorners(84, 100, 114, 103), Rect::fromCorners(80, 88, 119, 97)},
        {"and keeps nothing inside the view", 1.0f, request({10, 10}, {40, 10}, false, 2.0f),
         Rect::fromCorners(-10, 5, 20, 8), Rect::fromCorners(-15, -7, 24, 2)},
    };
    for (const FrameCase& frame : cases) {
        SCOPED_TRACE(frame.name);
        const InformationFrame result = informationFrame(viewOf(screen, frame.scaleFactor), frame.request);
        EXPECT_EQ(result.bar, frame.bar);
        EXPECT_EQ(result.name, frame.nameRect);
    }
}

// The view's scaleFactor applies to the sprite offset alone, scaleX and scaleY to the sum after
// the origin is taken off, and the corner of the rectangle is added last without scaling. For x
// this gives 64 x 1.5 + 10 = 106, for y 28 x 1.5 + 20 = 62.
TEST(CreatureInformationGeometry, TheAnchorScalesTheSpriteOffsetThenTheFramebufferPixels)
{
    MapViewDrawingState view = viewOf(Rect(10, 20, 800, 600), 2.0f);
    view.sourceOrigin = {32, 32};
    view.scaleX = 1.5f;
    view.scaleY = 1.5f;
    // x: 10 + (64 - 32 + 16 x 2) x 1.5; y: 20 + (64 - 32 - 2 x 2) x 1.5.
    EXPECT_EQ(informationAnchor(view, {64, 64}, {16, -2}), Point(106, 62));
}

// A creature whose overlay images the test sets directly.
template <class Base> class Decorated : public Base
{
public:
    void setSkullImage(const TexturePtr& texture, const Rect& clip)
    {
        this->m_skullTexture = texture;
        this->m_skullClip = clip;
    }
    void setTypingIcon(const TexturePtr& texture) { this->m_typingIconTexture = texture; }
    // The width of the name depends on the font, so the test asks for it and does not write down a
    // number.
    int nameWidth() const { return this->m_nameText.getTextSize().width(); }
    void addStatusIcon(const TexturePtr& texture, const Rect& clip, uint16_t count)
    {
        // The next line dereferences m_icons, so the record has to exist first; setIcons with an
        // empty list provides it.
        if (!this->m_icons) this->setIcons({});
        this->m_icons->textures.push_back({texture, clip, count});
    }
};

class CreatureOverlay : public CreatureDrawTest
{
protected:
    void SetUp() override
    {
        // The base is set up first, then the information scale is fixed at 1, which the pixel
        // positions expected below rely on.
        CreatureDrawTest::SetUp();
        g_app.setCreatureInformationScale(1.0f);
    }
    void TearDown() override
    {
        // Done here and not at the end of a test, so that the options are off again even when an
        // ASSERT leaves the test early.
        g_gameConfig.setDrawingTyping(false);
        g_gameConfig.setDrawingInformationByWidget(false);
        CreatureDrawTest::TearDown();
    }

    static std::vector<PaintedRect> overlay(Creature& creature, uint8_t flags, const Point& dest = kTilePoint)
    {
        return paintedRects(DrawPoolType::CREATURE_INFORMATION, [&] {
            creature.drawInformation(viewOf(Rect(0, 0, 800, 600)), dest, flags);
            // Checked within the callable, on the pool just drawn into. Whatever draw order the
            // parts of the overlay use, it must be back at FIRST afterwards, also when nothing was
            // drawn.
            EXPECT_EQ(g_drawPool.getDrawOrder(), DrawOrder::FIRST);
        });
    }
    // The untextured rectangles, bars and boxes, top to bottom and left to right: the pool orders its
    // objects by state, not by the order of recording.
    static std::vector<PaintedRect> bars(const std::vector<PaintedRect>& rects)
    {
        std::vector<PaintedRect> result;
        for (const PaintedRect& rect : rects)
            if (!rect.textured) result.push_back(rect);
        sortRects(result);
        return result;
    }
    // Expected lists have to pass through the same sort before they are compared by index. A black
    // frame begins one pixel above its fill and so comes before it, which is why the tests find
    // the frame at 0 and the fill at 1. Colour is the last key, so that rectangles at the same
    // place still have a fixed order.
    static void sortRects(std::vector<PaintedRect>& rects)
    {
        std::sort(rects.begin(), rects.end(), [](const PaintedRect& a, const PaintedRect& b) {
            return std::tuple(a.rect.y1, a.rect.x1, a.rect.y2, a.rect.x2, a.color.rgba()) <
                   std::tuple(b.rect.y1, b.rect.x1, b.rect.y2, b.rect.x2, b.color.rgba());
        });
    }
};

// The health bar of a creature of no displacement on the camera's square: anchor (272, 190).
const Rect kBar = Rect::fromCorners(256, 190, 286, 193);

// The bar is 31 pixels wide with a border of 1 on both sides, which leaves 29 for the fill. The
// share is cut down to whole pixels: 50 % is 14.5 and gives 14, 3 % is 0.87 and gives no fill at
// all, and 101 % is held at 29.
TEST_F(CreatureOverlay, TheHealthFillIsItsShareOf29Pixels)
{
    struct FillCase
    {
        uint8_t percent;
        int width;
    };
    for (const FillCase fill : {FillCase{100, 29}, FillCase{50, 14}, FillCase{3, 0}, FillCase{101, 29}}) {
        SCOPED_TRACE(static_cast<int>(fill.percent));
        const auto creature = make(cl::look(cl::kPlain), kCamera);
        creature->setHealthPercent(fill.percent);
        const auto rects = bars(overlay(*creature, ci::Bars));
        // A fill of no width is not painted, so the frame is then the only rectangle.
        ASSERT_EQ(rects.size(), fill.width > 0 ? 2u : 1u);
        EXPECT_EQ(rects[0].rect, kBar);
        EXPECT_EQ(rects[0].color, kBlack);
        if (fill.width > 0) {
            // The right corner is inclusive: a width of 14 runs from 257 to 270, and the full 29
            // ends at 285, one pixel inside the frame.
            EXPECT_EQ(rects[1].rect, Rect::fromCorners(257, 191, 256 + fill.width, 192));
            EXPECT_EQ(rects[1].color, creature->getInformationColor());
        }
    }
}

// A row departs from a creature that would be shown in one respect, so an empty overlay can be put
// down to that one condition.
TEST_F(CreatureOverlay, WhatIsNotShownDrawsNothing)
{
    struct HiddenCase
    {
        const char* name;
        std::function<CreaturePtr()> make;
        uint8_t flags;
    };
    // The view ends between 7 and 8 squares to the right of the camera: x 108 is hidden here, and
    // the player at 107 below is still shown. Upwards, 6 squares are already too far.
    const HiddenCase cases[] = {
        {"type 5",
         [] {
             auto creature = make(cl::look(cl::kPlain), kCamera);
             creature->setType(5);
             return CreaturePtr(creature);
         },
         ci::Bars},
        {"health 0",
         [] {
             auto creature = make(cl::look(cl::kPlain), kCamera);
             creature->setHealthPercent(0);
             return CreaturePtr(creature);
         },
         ci::Bars},
        {"an invisible monster", [] { return CreaturePtr(make(cl::otherLook(ThingCategoryEffect, cl::kInvisible), kCamera)); },
         ci::Bars},
        {"only the things flag", [] { return CreaturePtr(make(cl::look(cl::kPlain), kCamera)); }, ci::Things},
        {"another floor", [] { return CreaturePtr(make(cl::look(cl::kPlain), {100, 100, 6})); }, ci::Bars},
        {"past the view's right edge", [] { return CreaturePtr(make(cl::look(cl::kPlain), {108, 100, 7})); }, ci::Bars},
        {"past the view's top edge", [] { return CreaturePtr(make(cl::look(cl::kPlain), {100, 94, 7})); }, ci::Bars},
    };
    for (const HiddenCase& hidden : cases) {
        SCOPED_TRACE(hidden.name);
        const CreaturePtr creature = hidden.make();
        EXPECT_TRUE(overlay(*creature, hidden.flags).empty());
    }
    // An invisible player shows its information, on the last square of the view.
    const auto player = make<Player>(cl::otherLook(ThingCategoryEffect, cl::kInvisible), {107, 105, 7});
    EXPECT_FALSE(overlay(*player, ci::Bars).empty());
}

// The version decides whether an NPC has a bar at all, and 1100 is the first without one. Feature
// 33 changes just the colour of the fill, and just at 100 %; from 99 % down the usual information
// colour is back.
TEST_F(CreatureOverlay, NpcsShowTheirBarOnlyBefore1100AndTheirOwnColourAtFullHealth)
{
    struct NpcCase
    {
        const char* name;
        uint16_t version;
        bool feature33;
        uint8_t percent;
        bool bar;
        bool npcColour;
    };
    const NpcCase cases[] = {
        {"1099", 1099, false, 100, true, false},
        {"1100", 1100, false, 100, false, false},
        {"feature 33 at 100 %", 1099, true, 100, true, true},
        {"feature 33 at 99 %", 1099, true, 99, true, false},
    };
    for (const NpcCase& npc : cases) {
        SCOPED_TRACE(npc.name);
        game().clientVersion(npc.version);
        if (npc.feature33) game().features({static_cast<Mwk::GameFeature>(33)});
        const auto creature = make<Npc>(cl::look(cl::kPlain), kCamera);
        creature->setHealthPercent(npc.percent);
        const auto rects = bars(overlay(*creature, ci::Bars));
        // A bar is two rectangles, the frame and its fill, and no bar is none. The count has to
        // hold before rects[1] is read.
        ASSERT_EQ(rects.size(), npc.bar ? 2u : 0u);
        if (npc.bar) {
            EXPECT_EQ(rects[1].color, npc.npcColour ? Color(102, 204, 255, 255) : creature->getInformationColor());
        }
    }
    // Covered, any creature's fill is grey.
    const auto covered = make(cl::look(cl::kPlain), kCamera);
    // At 40 % the fill is still 11 pixels wide (29 x 0.4 = 11.6), so there is a second rectangle
    // whose colour can be read. The grey takes the place of the colour that goes with the health.
    covered->setHealthPercent(40);
    covered->setCovered(true);
    const auto rects = bars(overlay(*covered, ci::Bars));
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[1].color, Color(96, 96, 96, 255));
}

// Rows are 4 pixels high but follow each other at a step of 3: health starts at 190, the next row
// at 193, the one after at 196. A shield row comes before the mana and moves it down, and it
// appears for vocation 3 but not for vocation 1. A maximum of 0 gives a full mana bar and not an
// empty one.
TEST_F(CreatureOverlay, TheLocalPlayersManaRowsFollowItsBar)
{
    struct ManaCase
    {
        const char* name;
        uint8_t vocation;
        uint32_t mana, maxMana, shield, maxShield;
        std::vector<PaintedRect> rows;
    };
    const Color blue(0, 0, 255, 255), purple(128, 0, 128, 255);
    // Asked of a fresh creature, so the test does not repeat the colour the health bar has at the
    // start.
    const Color health = make(cl::look(cl::kPlain))->getInformationColor();
    const PaintedRect healthRows[] = {{kBar, kBlack, false}, {Rect::fromCorners(257, 191, 285, 192), health, false}};
    // Puts the two health rectangles in front of a row's own, as they are painted in every case
    // and do not change.
    auto rows = [&](std::vector<PaintedRect> more) {
        std::vector<PaintedRect> all(std::begin(healthRows), std::end(healthRows));
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    // Each row shares its top line with the bottom line of the one above.
    const ManaCase cases[] = {
        {"no mana known: a full bar", 1, 0, 0, 0, 0,
         rows({{Rect::fromCorners(256, 193, 286, 196), kBlack, false}, {Rect::fromCorners(257, 194, 285, 195), blue, false}})},
        {"a mage without a shield", 3, 50, 100, 0, 0,
         rows({{Rect::fromCorners(256, 193, 286, 196), kBlack, false}, {Rect::fromCorners(257, 194, 270, 195), blue, false}})},
        {"a mage with a shield", 3, 50, 100, 10, 10,
         rows({{Rect::fromCorners(256, 193, 286, 196), kBlack, false}, {Rect::fromCorners(257, 194, 285, 195), purple, false},
               {Rect::fromCorners(256, 196, 286, 199), kBlack, false}, {Rect::fromCorners(257, 197, 270, 198), blue, false}})},
        {"a knight with a shield", 1, 50, 100, 10, 10,
         rows({{Rect::fromCorners(256, 193, 286, 196), kBlack, false}, {Rect::fromCorners(257, 194, 270, 195), blue, false}})},
    };
    for (const ManaCase& mana : cases) {
        SCOPED_TRACE(mana.name);
        const auto player = make<LocalPlayer>(cl::look(cl::kPlain), kCamera);
        player->setVocation(mana.vocation);
        // Mana of 50 out of 100 fills 14 of the 29 pixels, like health at 50 %, so the blue runs
        // from 257 to 270 wherever it is expected in part.
        player->setMana(mana.mana, mana.maxMana);
        player->setManaShield(mana.shield, mana.maxShield);
        g_game.setLocalPlayer(player);
        const auto rects = bars(overlay(*player, ci::Bars | ci::ManaBar));
        // Stops the case before the loop uses one index for both lists.
        ASSERT_EQ(rects.size(), mana.rows.size());
        std::vector<PaintedRect> expected = mana.rows;
        sortRects(expected);
        for (size_t i = 0; i < rects.size(); ++i) {
            EXPECT_EQ(rects[i].rect, expected[i].rect) << i;
            EXPECT_EQ(rects[i].color, expected[i].color) << i;
        }
        // Without the flag, only health.
        EXPECT_EQ(bars(overlay(*player, ci::Bars)).size(), 2u);
    }
}

// The boxes need the flag, the vocation and feature 130 together. The first check lacks the
// feature and the last the vocation, and both expect nothing to be painted.
TEST_F(CreatureOverlay, AMonkSeesItsHarmonyAndSereneBoxesWithFeature130)
{
    const auto monk = make<LocalPlayer>(cl::look(cl::kPlain), kCamera);
    monk->setVocation(5);
    monk->setHarmony(2);
    monk->setSerene(true);
    g_game.setLocalPlayer(monk);
    EXPECT_TRUE(bars(overlay(*monk, ci::Harmony)).empty());

    game().features({static_cast<Mwk::GameFeature>(130)});
    // The harmony flag is passed without the bars, yet the row still starts at 193. The place of
    // the health bar is kept free even when that bar is not drawn.
    const auto rects = bars(overlay(*monk, ci::Harmony));
    const Color filled(255, 152, 84, 255), empty(64, 64, 64, 255), serene(212, 55, 255, 255);
    // The harmony row one row below the health bar's place, the serene box one further, centred at 271.
    std::vector<PaintedRect> expected = {{Rect::fromCorners(256, 193, 286, 196), kBlack, false}};
    // Five boxes of 5 pixels at a step of 6, so that one black pixel of the frame parts them: the
    // first covers 257 to 261 and the last 281 to 285. A harmony of 2 fills the first two.
    for (int i = 0; i < 5; ++i)
        expected.push_back({Rect::fromCorners(256 + 6 * i + 1, 194, 256 + 6 * i + 5, 195), i < 2 ? filled : empty, false});
    expected.push_back({Rect::fromCorners(265, 196, 277, 199), kBlack, false});
    expected.push_back({Rect::fromCorners(266, 197, 276, 198), serene, false});
    sortRects(expected);
    ASSERT_EQ(rects.size(), expected.size());
    for (size_t i = 0; i < rects.size(); ++i) {
        EXPECT_EQ(rects[i].rect, expected[i].rect) << i;
        EXPECT_EQ(rects[i].color, expected[i].color) << i;
    }

    // The same player with its harmony and serenity unchanged, so the vocation alone takes the
    // boxes away.
    monk->setVocation(1);
    EXPECT_TRUE(bars(overlay(*monk, ci::Harmony)).empty());
}

// The skull needs the icons flag. The typing icon goes with the bars too, but not with the things
// flag alone, and it also needs its drawing option.
TEST_F(CreatureOverlay, ImagesSitBelowTheBarAndTheTypingIconShowsWithAnyElement)
{
    using Monsterish = Decorated<Monster>;
    // The template makes a class of its own, which is registered with Lua as a child of Monster
    // before the first object is created.
    g_lua.registerClass<Monsterish, Monster>();
    auto creature = std::make_shared<Monsterish>();
    creature->setOutfit(cl::look(cl::kPlain), false);
    creature->setPosition(kCamera);
    creature->setSkull(1);
    // Set after the skull value, so that the image and clip given here are the last ones written
    // before drawing.
    creature->setSkullImage(makeTexture({11, 11}), Rect(0, 0, 11, 11));
    creature->setTypingIcon(makeTexture({8, 6}));
    creature->setTyping(true);

    auto textured = [](const std::vector<PaintedRect>& rects) {
        std::vector<Rect> result;
        for (const PaintedRect& rect : rects)
            if (rect.textured) result.push_back(rect.rect);
        return result;
    };
    // The skull at (bar x + 27.5, bar y + 5).
    EXPECT_EQ(textured(overlay(*creature, ci::Icons)), (std::vector<Rect>{Rect(283, 195, 11, 11)}));
    // Typing was already on for the drawing above, which showed the skull alone: the creature's
    // state does not show an icon while this option is off.
    g_gameConfig.setDrawingTyping(true);
    // The typing icon 2 pixels right of the name's centre and 4 above its top, with the bars alone.
    const int typingX = static_cast<int>(272 + creature->nameWidth() * 0.5 + 2);
    // The name starts 12 pixels above the bar, at 190 - 12 = 178, and the icon 4 above that, at
    // 174. The skull is missing from the list because the icons flag is not passed.
    EXPECT_EQ(textured(overlay(*creature, ci::Bars)), (std::vector<Rect>{Rect(typingX, 174, 8, 6)}));
    EXPECT_TRUE(overlay(*creature, ci::Things).empty());

    // Widget mode draws none of it, even without a widget.
    g_gameConfig.setDrawingInformationByWidget(true);
    EXPECT_TRUE(overlay(*creature, ci::Bars | ci::Icons).empty());
}

// The entries stand below each other to the right of the bar, the first where a skull would be.
// The next one follows 14 pixels down, 12 for the clip and 2 between them, so y goes from 195 to
// 209.
TEST_F(CreatureOverlay, TheIconListIsDrawnFrom1281InRowsOfTexturedEntries)
{
    using Monsterish = Decorated<Monster>;
    g_lua.registerClass<Monsterish, Monster>();
    auto creature = std::make_shared<Monsterish>();
    creature->setOutfit(cl::look(cl::kPlain), false);
    creature->setPosition(kCamera);
    creature->addStatusIcon(makeTexture({12, 12}), Rect(0, 0, 12, 12), 7);
    // Stands between two entries with textures, so that a row reserved for it would push the last
    // icon further down. Its count of 3 must not reach the text either.
    creature->addStatusIcon(nullptr, Rect(0, 0, 12, 12), 3);
    creature->addStatusIcon(makeTexture({12, 12}), Rect(0, 0, 10, 12), 0);

    // Draws the overlay anew on every call, so the same creature can be looked at under both
    // versions.
    auto icons = [&] {
        std::vector<Rect> result;
        for (const PaintedRect& rect : overlay(*creature, ci::Icons))
            if (rect.textured) result.push_back(rect.rect);
        return result;
    };
    // The last version without the list; the entries are there but are not drawn.
    game().clientVersion(1280);
    EXPECT_TRUE(icons().empty());
    game().clientVersion(1281);
    // The entry without a texture takes no row.
    EXPECT_EQ(icons(), (std::vector<Rect>{Rect(283, 195, 12, 12), Rect(283, 209, 10, 12)}));
    // The count of 0 was not written: the text keeps the 7.
    EXPECT_EQ(creature->getIconsRecord()->countText.getText(), "7");
}

// A look's displacement moves the whole overlay up and left with the sprite. From the tile point
// (256, 192) the anchor is (256 + 16 - 8, 192 - 2 - 8) = (264, 182). With the feature on, the same
// look gets the bar of a look without displacement.
TEST_F(CreatureOverlay, TheAnchorFollowsTheCreaturesDisplacementUnlessFeature116)
{
    const auto displaced = make(cl::look(cl::kBody), kCamera);
    // The frame is first after sorting. Using at makes an empty overlay fail with an exception
    // instead of reading past the end.
    auto barOf = [&] { return bars(overlay(*displaced, ci::Bars)).at(0).rect; };
    // Displaced by (8, 8): the anchor at (264, 182).
    EXPECT_EQ(barOf(), Rect::fromCorners(248, 182, 278, 185));
    game().features({Mwk::GameSignedDisplacement});
    EXPECT_EQ(barOf(), kBar);
}

} // namespace
