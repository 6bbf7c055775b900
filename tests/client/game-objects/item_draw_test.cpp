/*
 * Checks the draw calls an item makes in the map pool: its order among attached effects, patterns,
 * colour, shader, animation phase, mark overlay and light pass. The fixture sets up the item
 * world, adds two effect types and has a recorder watch them together with two item types. Tests
 * draw through one helper and first compare the sequence of type ids, then look at single draws by
 * index. Time comes from the world's clock, which the tests advance by hand.
 */
#include "client/game-objects/attachedeffect.h"
#include "client/game-objects/item.h"
#include "client/map/lightview.h"
#include "client/map/map.h"
#include "client/map/tileflags.h"
#include "framework/graphics/painter.h"
#include "framework/graphics/shaders/shadermanager.h"
#include "itemtesting.h"
#include "support/dispatcherpump.h"
#include "support/drawpooltesting.h"
#include "support/drawrecorder.h"
#include "support/lightviewtesting.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

using namespace itemtypes;

constexpr uint16_t kBehind = 3;
constexpr uint16_t kInFront = 4;
const Point kItemDest(96, 128);

// The item types and two effect types watched by a draw recorder, drawn into the map pool.
class ItemDrawTest : public DrawPoolTest
{
protected:
    // The world is set up before types are put or looked up. The two effects get a single pattern
    // and phase, so a draw of theirs is told apart by its id alone.
    void SetUp() override
    {
        DrawPoolTest::SetUp();
        m_world.emplace();
        m_pump.emplace();
        for (const uint16_t id : {kBehind, kInFront}) {
            auto type = loadedThingType(id, ThingCategoryEffect);
            ThingTypePeer(*type).layout({1, 1}, 1, 1, 1, 1, 1);
            ThingTypeManagerPeer::put(ThingCategoryEffect, id, type);
            recorder.watch(type);
        }
        // These are the two item types whose draws the tests expect.
        for (const uint16_t id : {kPlain, kAnimated})
            recorder.watch(g_things.getThingType(id, ThingCategoryItem));
    }
    // Tears down in the reverse order of SetUp, with the draw pools last.
    void TearDown() override
    {
        m_pump.reset();
        m_world.reset();
        DrawPoolTest::TearDown();
    }

    ItemWorld& world() { return *m_world; }
    std::vector<RecordedDraw> drawn(const std::function<void()>& draw)
    {
        record(DrawPoolType::MAP, draw);
        return recorder.takeDraws();
    }
    // Reduces a recording to its ids in draw order. Asserting on this list first also guards the
    // indexed accesses that follow it.
    static std::vector<uint16_t> idsOf(const std::vector<RecordedDraw>& draws)
    {
        std::vector<uint16_t> ids;
        for (const RecordedDraw& draw : draws)
            ids.push_back(draw.typeId);
        return ids;
    }
    // An item of 2 × 3 × 2 patterns on (103, 104, 7), with an effect behind and one in front.
    static ItemPtr decoratedItem()
    {
        const ItemPtr item = Item::create(kPlain);
        // The square decides the patterns: 103 % 2 is 1, 104 % 3 is 2 and 7 % 2 is 1, so the item
        // draws pattern (1, 2, 1).
        item->setPosition({103, 104, 7});
        item->attachEffect(AttachedEffect::create(kBehind, ThingCategoryEffect));
        const AttachedEffectPtr front = AttachedEffect::create(kInFront, ThingCategoryEffect);
        // An attached effect is drawn behind its owner unless it is set on top; the first one
        // keeps that default.
        front->setOnTop(true);
        item->attachEffect(front);
        return item;
    }

    DrawRecorder recorder;

private:
    std::optional<ItemWorld> m_world;
    std::optional<DispatcherPump> m_pump;
};

TEST_F(ItemDrawTest, TheItemIsDrawnBetweenItsEffectsAtItsPatternsAndInItsColour)
{
    const ItemPtr item = decoratedItem();
    item->setColor(Color::red);
    // Without DrawThings the same three calls are still expected, in the same order; the
    // difference is that the flag reaches them as false.
    for (const uint32_t drawFlags : {uint32_t{DrawThings}, uint32_t{0}}) {
        SCOPED_TRACE(drawFlags);
        const auto draws = drawn([&] { item->draw(kItemDest, drawFlags, nullptr); });
        ASSERT_EQ(idsOf(draws), (std::vector<uint16_t>{kBehind, kPlain, kInFront}));
        const ThingTypeDrawObserver::Draw& call = draws[1].call;
        EXPECT_EQ(call.dest, kItemDest);
        EXPECT_EQ(call.layer, 0);
        EXPECT_EQ((std::vector<int>{call.xPattern, call.yPattern, call.zPattern}), (std::vector<int>{1, 2, 1}));
        EXPECT_EQ(call.color, Color::red);
        EXPECT_EQ(call.drawThings, drawFlags != 0);
        EXPECT_EQ(draws[1].shader, nullptr);
    }
}

TEST_F(ItemDrawTest, TheItemsShaderIsForItsOwnSpriteOnly)
{
    g_shaders.createShader("gold", false);
    const PainterShaderProgramPtr gold = g_shaders.getShader("gold");
    ASSERT_NE(gold, nullptr);
    const ItemPtr item = decoratedItem();
    item->setShader("gold");
    const auto draws = drawn([&] { item->draw(kItemDest, DrawThings, nullptr); });
    // Cleared before the results are checked, because a failing ASSERT returns at once and would
    // leave the shader registered for later tests. The local pointer keeps the program alive for
    // the comparison.
    g_shaders.clear();
    ASSERT_EQ(idsOf(draws), (std::vector<uint16_t>{kBehind, kPlain, kInFront}));
    EXPECT_EQ(draws[0].shader, nullptr);
    EXPECT_EQ(draws[1].shader, gold);
    EXPECT_EQ(draws[2].shader, nullptr);
}

TEST_F(ItemDrawTest, TheAnimationPhaseFollowsTheClock)
{
    const ItemPtr item = Item::create(kAnimated);
    for (int step = 0; step < 4; ++step) {
        const auto draws = drawn([&] { item->draw(kItemDest, DrawThings, nullptr); });
        ASSERT_EQ(draws.size(), 1u);
        // Four phases of 500 ms form a cycle of 2,000 ms: at 3,200 ms the remainder 1,200 gives
        // phase 2. The phase depends on the clock's total, not on when the item was created.
        EXPECT_EQ(draws[0].call.phase, world().clock().millis() % 2000 / 500) << step;
        world().clock().advance(500);
    }
}

TEST_F(ItemDrawTest, AMarkOrHighlightDrawsASilhouetteOverTheItemWithoutItsEffects)
{
    struct OverlayCase
    {
        const char* name;
        std::function<void(Item&)> prepare;
        // Asks the item itself for the expected colour, so the table does not repeat how the text
        // is turned into a colour.
        std::function<Color(const Item&)> overlay;
    };
    const OverlayCase cases[] = {
        {"marked", [](Item& item) { item.setMarked("#00ff00"); }, [](const Item& item) { return item.getMarkedColor(); }},
        {"highlighted", [](Item& item) { item.setHighlight("#0000ff"); },
         [](const Item& item) { return item.getHighlightColor(); }},
        {"both: the mark wins",
         [](Item& item) {
             item.setHighlight("#0000ff");
             item.setMarked("#00ff00");
         },
         [](const Item& item) { return item.getMarkedColor(); }},
    };
    for (const OverlayCase& overlayCase : cases) {
        SCOPED_TRACE(overlayCase.name);
        const ItemPtr item = decoratedItem();
        overlayCase.prepare(*item);
        const ItemPtr plain = Item::create(kPlain);
        const auto draws = drawn([&] {
            item->draw(kItemDest, DrawThings, nullptr);
            plain->draw(kItemDest, DrawThings, nullptr);
        });
        // The fourth entry is the silhouette, drawn after the front effect, and the effects are
        // not repeated with it. The fifth is the separate plain item, there to show whether the
        // shader carried over.
        ASSERT_EQ(idsOf(draws), (std::vector<uint16_t>{kBehind, kPlain, kInFront, kPlain, kPlain}));
        const RecordedDraw& silhouette = draws[3];
        EXPECT_EQ(silhouette.call.color, overlayCase.overlay(*item));
        // White is the ordinary draw colour, so this rules out an overlay that passes merely
        // because no colour was set.
        EXPECT_NE(silhouette.call.color, Color::white);
        EXPECT_EQ(silhouette.call.xPattern, draws[1].call.xPattern);
        ASSERT_NE(g_painter, nullptr);
        EXPECT_EQ(silhouette.shader, g_painter->getReplaceColorProgram());
        // The silhouette's program is for its own draw only.
        EXPECT_EQ(draws[4].shader, nullptr);
    }
}

TEST_F(ItemDrawTest, WhatCannotBeSeenIsNotDrawn)
{
    struct HiddenCase
    {
        const char* name;
        std::function<void(Item&)> prepare;
        bool drawn;
    };
    const HiddenCase cases[] = {
        {"an id of no type", [](Item& item) { item.setId(kCount); }, false},
        {"a transparent colour", [](Item& item) { item.setColor(Color::alpha); }, false},
        {"an effect hides it",
         [](Item& item) {
             // The covering effect is of a watched type too, so the empty list expected here means
             // that neither the item nor the effect itself is drawn.
             const AttachedEffectPtr cover = AttachedEffect::create(kBehind, ThingCategoryEffect);
             cover->setHideOwner(true);
             item.attachEffect(cover);
         },
         false},
        // Taking the map's colour off must not leave the item transparent.
        {"coloured and uncoloured by the map",
         [](Item& item) {
             // The map's functions take a shared pointer, while the case is handed a plain
             // reference.
             const ItemPtr self = item.static_self_cast<Item>();
             g_map.colorizeThing(self, Color::red);
             g_map.removeThingColor(self);
         },
         true},
    };
    for (const HiddenCase& hiddenCase : cases) {
        SCOPED_TRACE(hiddenCase.name);
        const ItemPtr item = Item::create(kPlain);
        hiddenCase.prepare(*item);
        const auto draws = drawn([&] { item->draw(kItemDest, DrawThings, nullptr); });
        std::vector<uint16_t> expected;
        if (hiddenCase.drawn) expected.push_back(kPlain);
        EXPECT_EQ(idsOf(draws), expected);
    }
}

// The advance ends on a remainder of 1,000: from 700 ms it is 2,300, from 1,700 ms it is 1,300,
// and both reach 3,000. The extra 2,000 keeps it positive when the clock is already past the
// middle of the cycle.
TEST_F(ItemDrawTest, TheLightPassRegistersTheFirstPhaseInWhite)
{
    // Half-way through the cycle, where the clock shows phase 2.
    world().clock().advance(1000 - world().clock().millis() % 2000 + 2000);
    const ItemPtr item = Item::create(kAnimated);
    // Red, so that the white expected from the light pass cannot be the item's own colour.
    item->setColor(Color::red);
    const auto lights = makeDarkLightView();
    const auto draws = drawn([&] {
        // Two calls but one expected draw: the call with a null light view adds nothing.
        item->drawLight(kItemDest, lights.get());
        item->drawLight(kItemDest, nullptr);
    });
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].call.phase, 0);
    EXPECT_EQ(draws[0].call.color, Color::white);
    EXPECT_FALSE(draws[0].call.drawThings);
    // The clock still puts the item in phase 2, so the phase 0 recorded above was chosen by the
    // light pass and did not come from the time.
    EXPECT_EQ(item->calculateAnimationPhase(), 2);
}

} // namespace
