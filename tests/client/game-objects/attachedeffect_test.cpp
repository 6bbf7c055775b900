/*
 * These tests drive attached effects from registration to the value a caller reads back. A
 * registry holds templates by id, and getById answers a new clone that has state of its own but
 * shares the template's script table. The fixtures fill the global thing type manager with small
 * made-up types, and the image fixture adds graphics on top. Time comes from a manual clock
 * wherever a phase or swing is checked, so each expected number follows from the milliseconds
 * advanced. The registry, the type manager and the draw pool are globals, so what a test puts in
 * them has to be taken out before the next one.
 */
#include "client/game-objects/attachedeffect.h"
#include "client/game-objects/attachedeffectmanager.h"
#include "client/game-objects/position.h"
#include "client/game/gameconfig.h"
#include "client/things/thingtypemanager.h"
#include "drawnbounds.h"
#include "framework/graphics/textures/animatedtexture.h"
#include "framework/graphics/texturetesting.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/luaengine/luainterface.h"
#include "support/glfixture.h"
#include "support/logcapture.h"
#include "support/manualclock.h"
#include "support/pngbuilder.h"
#include "support/scriptfixture.h"
#include "support/thingtypepeer.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The registry with a few loaded types: items 1 to 9, effects 1 to 4 of four phases each.
class AttachedEffectRegistry : public ScriptTest
{
protected:
    // The number given to fill is one past the last id: with 10 the items end at 9, and 10 is the
    // first id that create refuses.
    void SetUp() override
    {
        ScriptTest::SetUp();
        g_things.init();
        ThingTypeManagerPeer::fill(ThingCategoryItem, 10);
        ThingTypeManagerPeer::fill(ThingCategoryEffect, 5, [](ThingTypePeer& peer, uint16_t) {
            peer.layout({1, 1}, 1, 1, 1, 1, 4);
        });
    }
    // Runs in the reverse order of SetUp. Templates left in the global registry would make the
    // next test's registration of the same id fail as already taken, and they go while the types
    // and the scripts they refer to still exist.
    void TearDown() override
    {
        g_attachedEffects.clear();
        g_things.terminate();
        ScriptTest::TearDown();
    }
};

TEST_F(AttachedEffectRegistry, EveryRefusalLogsItsTextAndAnswersNull)
{
    // Registration does not check the thing it names. Effect 60 and the missing category are both
    // accepted here, and the failure shows only when getById looks the type up.
    g_attachedEffects.registerByThing(1, "spark", 3, ThingCategoryEffect);
    g_attachedEffects.registerByThing(2, "ghost", 60, ThingCategoryEffect);
    g_attachedEffects.registerByThing(3, "nowhere", 1, ThingInvalidCategory);
    struct Case
    {
        const char* what;
        std::function<AttachedEffectPtr()> call;
        const char* log;
    };
    // Both taken-id cases expect the id to be checked first: /fx/none does not exist, yet the log
    // speaks of the registration and not of the texture. In the create messages the second number
    // is the category, 0 for items and 4 for the invalid one.
    const std::vector<Case> cases = {
        {"taken thing id", [] { return g_attachedEffects.registerByThing(1, "again", 2, ThingCategoryItem); },
         "ERROR: AttachedEffectManager::registerByThing(1, again): has already been registered.\n"},
        {"taken image id", [] { return g_attachedEffects.registerByImage(1, "again", "/fx/none", true); },
         "ERROR: AttachedEffectManager::registerByImage(1, again): has already been registered.\n"},
        {"missing image", [] { return g_attachedEffects.registerByImage(9, "glow", "/fx/none", true); },
         "ERROR: AttachedEffectManager::registerByImage(9, glow): Texture(/fx/none) not found.\n"},
        {"unknown id", [] { return g_attachedEffects.getById(40); },
         "ERROR: AttachedEffectManager::getById(40): not found.\n"},
        {"id past the types", [] { return g_attachedEffects.getById(2); },
         "ERROR: AttachedEffectManager::getById(2): invalid thing with id 60.\n"},
        {"no such category", [] { return g_attachedEffects.getById(3); },
         "ERROR: AttachedEffectManager::getById(3): invalid thing with id 1.\n"},
        {"create of id 0", [] { return AttachedEffect::create(0, ThingCategoryItem); },
         "ERROR: AttachedEffectManager::getInstance(0, 0): invalid thing with id or category.\n"},
        {"create past the types", [] { return AttachedEffect::create(10, ThingCategoryItem); },
         "ERROR: AttachedEffectManager::getInstance(10, 0): invalid thing with id or category.\n"},
        {"create without category", [] { return AttachedEffect::create(1, ThingInvalidCategory); },
         "ERROR: AttachedEffectManager::getInstance(1, 4): invalid thing with id or category.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // capturingLog returns the logged text, so the call's own answer has to leave the lambda
        // through this variable.
        AttachedEffectPtr result;
        // The whole text is compared, line end included, so a second message from the same call
        // would fail the case too.
        EXPECT_EQ(capturingLog([&] { result = c.call(); }), c.log);
        EXPECT_EQ(result, nullptr);
    }
    // Removing an id frees it: the same registration that was refused as taken now succeeds.
    g_attachedEffects.remove(1);
    EXPECT_TRUE(g_attachedEffects.registerByThing(1, "spark", 3, ThingCategoryEffect));
}

TEST_F(AttachedEffectRegistry, CreateMakesAnEffectOfTheThingsIdAndCategory)
{
    // 9 is the highest item id of the fixture. No registration is needed, since create takes the
    // thing's id as the effect's id.
    const AttachedEffectPtr effect = AttachedEffect::create(9, ThingCategoryItem);
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->getId(), 9);
    EXPECT_EQ(effect->getThingId(), 9);
    EXPECT_EQ(effect->getThingCategory(), ThingCategoryItem);
    EXPECT_EQ(effect->getThingType(), g_things.getRawThingType(9, ThingCategoryItem));
}

TEST_F(AttachedEffectRegistry, AnImageIsFoundByItsResolvedPathAndKeptAsGiven)
{
    // One red pixel at 8 bits a channel, where colour type 6 is RGBA, so a row is 4 bytes and a
    // pixel is 4 bytes. The file ends in .png while the effect is registered without it, so the
    // lookup must add the extension and the stored path must not show it.
    writeDirFile("fx/glow.png", PngBuilder().header(1, 1, 8, 6).imageData(rgbaRows({0xff0000ff}), 4, 4).end().bytes());
    const AttachedEffectPtr effect = g_attachedEffects.registerByImage(5, "glow", "/fx/glow", false);
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->getImagePath(), "/fx/glow");
    EXPECT_FALSE(effect->isSmooth());
    EXPECT_EQ(effect->getName(), "glow");
    // Nothing is loaded until a clone is made.
    EXPECT_EQ(effect->getTexture(), nullptr);
}

TEST_F(AttachedEffectRegistry, ClonesShareTheTemplatesScriptFieldsButNotItsState)
{
    const AttachedEffectPtr templ = g_attachedEffects.registerByThing(1, "spark", 3, ThingCategoryEffect);
    templ->setLuaField("onAttach", 1);
    templ->setLoop(2);
    // Both clones are taken while the template's loop is 2. The count is copied at that moment,
    // unlike the script fields, which stay shared.
    const AttachedEffectPtr first = g_attachedEffects.getById(1);
    const AttachedEffectPtr second = g_attachedEffects.getById(1);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, templ);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->getLoop(), 2);
    // A handler set on the template after the clones were made still reaches them: the table is one.
    templ->setLuaField("onDetach", 7);
    EXPECT_TRUE(first->hasLuaField("onAttach"));
    EXPECT_TRUE(second->hasLuaField("onDetach"));
    // Writes to one clone only; the other keeps the 2 it was made with.
    first->setLoop(5);
    EXPECT_EQ(second->getLoop(), 2);
    // The template lets its table go without taking it from the clones.
    g_attachedEffects.clear();
    EXPECT_TRUE(first->hasLuaField("onDetach"));
}

// Image effects load their textures, which needs the graphics.
class AttachedEffectImages : public AttachedEffectRegistry
{
protected:
    // The registry comes first, then the graphics, so that a texture can be created as soon as a
    // test asks for a clone.
    void SetUp() override
    {
        AttachedEffectRegistry::SetUp();
        startTestGraphics();
    }
    // Effects hold textures, and textures need the graphics to be released. The effects therefore
    // go first, then the cache, then the graphics, and the base class finishes with a registry
    // that is already empty.
    void TearDown() override
    {
        g_attachedEffects.clear();
        g_textures.clearCache();
        stopTestGraphics();
        AttachedEffectRegistry::TearDown();
    }
};

// The clones share one texture, so the time of the animation has to be kept in the effect. Were it
// kept in the texture, both clones would show the same frame.
TEST_F(AttachedEffectImages, ClonesOfAnAnimationStepItsFramesEachOnItsOwnClock)
{
    ManualClock clock;
    writeDirFile("fx/blink.png", apngOf({0xff0000ff, 0x00ff00ff, 0x0000ffff}, 100, 0));
    ASSERT_TRUE(g_attachedEffects.registerByImage(6, "blink", "/fx/blink", true));
    const AttachedEffectPtr first = g_attachedEffects.getById(6);
    ASSERT_TRUE(first && first->getTexture() && first->getTexture()->isAnimatedTexture());
    // With frames of 100 ms, the first clone is 150 ms old here and shows frame 1, while the
    // second is just made and shows frame 0. After another 100 ms their ages are 250 and 100,
    // which gives frames 2 and 1.
    clock.advance(150);
    const AttachedEffectPtr second = g_attachedEffects.getById(6);
    EXPECT_EQ(first->getTexture(), second->getTexture());
    EXPECT_EQ(first->getCurrentAnimationPhase(), 1);
    EXPECT_EQ(second->getCurrentAnimationPhase(), 0);
    clock.advance(100);
    EXPECT_EQ(first->getCurrentAnimationPhase(), 2);
    EXPECT_EQ(second->getCurrentAnimationPhase(), 1);
}

// An image effect covers the image's own size, or the size it was given, grown by the pool's scale.
TEST_F(AttachedEffectImages, TheImageRectangleIsItsSizeAtThePoolsScale)
{
    // Four pixels by two, so a row is 16 bytes. Unequal sides make a swap of width and height show
    // up.
    writeDirFile("fx/bar.png", PngBuilder()
                                   .header(4, 2, 8, 6)
                                   .imageData(rgbaRows({0xff0000ff, 0xff0000ff, 0xff0000ff, 0xff0000ff, 0xff0000ff,
                                                        0xff0000ff, 0xff0000ff, 0xff0000ff}),
                                              16, 4)
                                   .end()
                                   .bytes());
    ASSERT_TRUE(g_attachedEffects.registerByImage(7, "bar", "/fx/bar", false));
    struct Case
    {
        // A size of -1 by -1 stands for none given, and the image's own 4 by 2 is used.
        Size size;
        float scale;
        Size drawn;
    };
    // The scale applies to either kind of size: 10 by 6 at 1.5 gives 15 by 9, just as the image's
    // 4 by 2 at 2 gives 8 by 4.
    const std::vector<Case> cases = {{Size(-1, -1), 1.0f, Size(4, 2)},
                                     {Size(-1, -1), 2.0f, Size(8, 4)},
                                     {Size(10, 6), 1.0f, Size(10, 6)},
                                     {Size(10, 6), 1.5f, Size(15, 9)}};
    g_drawPool.init();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " at " << c.scale);
        // A new clone for each case, so the size set in one does not carry over to the next.
        const AttachedEffectPtr effect = g_attachedEffects.getById(7);
        ASSERT_TRUE(effect);
        effect->setSize(c.size);
        // The scale is set inside the callback, where the map pool is the one being drawn to.
        g_drawPool.preDraw(DrawPoolType::MAP, [&] {
            g_drawPool.setScaleFactor(c.scale);
            effect->draw(Point(100, 50), false, nullptr, true);
        });
        DrawPool& pool = *g_drawPool.get(DrawPoolType::MAP);
        // What preDraw recorded is read from the pool only after this takes it as the new frame.
        pool.takeNewFrame();
        std::vector<const DrawObject*> objects;
        // Objects that carry an action or have no coordinates cover no area and are left out. The
        // pointers refer into the pool's own list, so they are used before the next case draws.
        for (const DrawObject& object : pool.getDrawingObjects())
            if (!object.action && object.coords) objects.push_back(&object);
        // The corner stays at the point given to draw; the scale makes the rectangle grow to the
        // right and down only.
        EXPECT_EQ(boundsOf(objects), Rect(Point(100, 50), c.drawn));
    }
    g_drawPool.terminate();
}

// A factor is kept as a whole per cent in one byte: 0.5 becomes 50, 2.55 becomes 255, the highest
// that fits, and -1 is held at 0. Speed and opacity follow the same rule.
TEST(AttachedEffectSetters, FactorsAreStoredAsPerCentHeldToTheByte)
{
    struct Case
    {
        float factor;
        float expected;
    };
    // 3.0 would wrap to 0.44 in the byte; it is held at the byte's top.
    const std::vector<Case> cases = {{1.0f, 1.0f}, {0.5f, 0.5f}, {2.55f, 2.55f}, {3.0f, 2.55f}, {-1.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        AttachedEffect effect;
        effect.setSpeed(c.factor);
        effect.setOpacity(c.factor);
        EXPECT_FLOAT_EQ(effect.getSpeed(), c.expected);
        EXPECT_FLOAT_EQ(effect.getOpacity(), c.expected);
    }
}

TEST(AttachedEffectSetters, DirectionsAboveTheLastAreClampedOrIgnored)
{
    AttachedEffect effect;
    // 11 lies beyond the last direction. setDirection brings it back to NorthWest, so the stored
    // value can always serve as an index.
    effect.setDirection(static_cast<Mwk::Direction>(11));
    EXPECT_EQ(effect.getDirection(), Mwk::NorthWest);

    // These two set every direction at once and come first; the calls after them then change a
    // single direction.
    effect.setOnTop(true);
    effect.setOffset(-3, 4);
    effect.setDirOffset(Mwk::East, 5, 6, false);
    // Here a direction out of range is dropped, not clamped. Had it been clamped, the NorthWest
    // row below would show 9, 9 and not on top.
    effect.setDirOffset(Mwk::InvalidDirection, 9, 9, false);
    // Changes the flag alone, so South keeps the common offset of -3, 4, while East has both its
    // offset and its flag replaced.
    effect.setOnTopByDir(Mwk::South, false);
    effect.setOnTopByDir(Mwk::InvalidDirection, false);
    struct Expected
    {
        Mwk::Direction direction;
        bool onTop;
        int x;
        int y;
    };
    const std::vector<Expected> expected = {
        {Mwk::North, true, -3, 4}, {Mwk::East, false, 5, 6}, {Mwk::South, false, -3, 4}, {Mwk::NorthWest, true, -3, 4}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(static_cast<int>(e.direction));
        const AttachedEffect::DirectionOffset& offset = effect.getDirectionOffset(e.direction);
        EXPECT_EQ(offset.onTop, e.onTop);
        EXPECT_EQ(offset.x, e.x);
        EXPECT_EQ(offset.y, e.y);
    }
}

TEST(AttachedEffectSetters, AMoveTravelsWholeTilesOfTheSpriteSize)
{
    AttachedEffect effect;
    // The offset is the destination less the start, in tiles: 98 - 100 is -2 and 101 - 100 is 1.
    // With sprites of 32 pixels that would be (-64, 32).
    effect.move(Position(100, 100, 7), Position(98, 101, 7));
    const int tile = g_gameConfig.getSpriteSize();
    EXPECT_EQ(effect.getMoveOffset(), Point(-2 * tile, tile));
}

// At speed 100 the value moves one unit each millisecond: it climbs from 2 to 2 + 10 in 10 ms and
// is back at 2 after 20. A larger speed number is slower, so at 200 the top comes at 20 ms. The
// scale multiplies the minimum and the height but not the rate: at 2.0 the swing runs from 4 to
// 24, and after 10 ms it stands at 14.
TEST(AttachedEffectOscillation, ATriangleWaveFromTheMinimumUpAndBack)
{
    ManualClock clock;
    struct Case
    {
        uint8_t minHeight;
        uint8_t height;
        uint16_t speed;
        int64_t elapsed;
        float scale;
        int expected;
    };
    const std::vector<Case> cases = {
        {2, 10, 100, 0, 1.0f, 2},
        {2, 10, 100, 5, 1.0f, 7},
        {2, 10, 100, 10, 1.0f, 12},
        {2, 10, 100, 15, 1.0f, 7},
        {2, 10, 100, 20, 1.0f, 2},
        {2, 10, 200, 20, 1.0f, 12},
        {2, 10, 100, 10, 2.0f, 14},
        // Too small a swing for one pixel at this scale: it rests at its minimum.
        {4, 1, 100, 7, 0.4f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "elapsed " << c.elapsed << " scale " << c.scale);
        AttachedEffect::Oscillation record{c.minHeight, c.height, c.speed, {}};
        // The clock runs on from case to case, so the timer starts anew here and the elapsed time
        // counts from this point.
        record.timer.restart();
        clock.advance(c.elapsed);
        EXPECT_EQ(record.valueAt(c.scale), c.expected);
    }
}

// Phases of thing-type effects on the frame clock.
class AttachedEffectPhases : public testing::Test
{
protected:
    void SetUp() override
    {
        g_things.init();
        // Effect 1 steps by the configured ticks, effect 2 has animators, and the creature below
        // carries the animate-always flag. That gives one type for each way of finding the phase.
        ThingTypeManagerPeer::fill(ThingCategoryEffect, 3, [](ThingTypePeer& peer, uint16_t id) {
            peer.layout({1, 1}, 1, 1, 1, 1, 4);
            if (id == 2) peer.animators(4, 0);
        });
        ThingTypeManagerPeer::fill(ThingCategoryCreature, 2, [](ThingTypePeer& peer, uint16_t) {
            peer.layout({1, 1}, 1, 1, 1, 1, 4).flags(thingFlagMask(ThingFlagAttrAnimateAlways));
        });
    }
    void TearDown() override { g_things.terminate(); }

    // As a member it exists before SetUp runs and until after TearDown, so no type or effect of
    // the fixture sees the real time.
    ManualClock m_clock;
};

// Reading the last phase has an effect: it restarts the cycle. That is why a fifth read without
// any time passing answers 0 again.
TEST_F(AttachedEffectPhases, AnEffectTypeStepsByTheTicksPerFrameAndStartsAgainAfterItsLast)
{
    const AttachedEffectPtr effect = AttachedEffect::create(1, ThingCategoryEffect);
    const int ticks = g_gameConfig.getEffectTicksPerFrame();
    std::vector<int> phases;
    for (const int64_t step : {0, ticks, ticks, ticks, 0}) {
        m_clock.advance(step);
        phases.push_back(effect->getCurrentAnimationPhase());
    }
    // The last phase began the next cycle.
    EXPECT_EQ(phases, (std::vector<int>{0, 1, 2, 3, 0}));

    effect->setSpeed(2.0f);
    // With 75 ticks this is 38 ms, short of a phase at normal speed but just enough for one at
    // double speed. The time counts from the read of the last phase above.
    m_clock.advance(ticks / 2 + 1);
    EXPECT_EQ(effect->getCurrentAnimationPhase(), 1);
}

TEST_F(AttachedEffectPhases, ASpeedOfNothingHoldsEveryRuleAtTheFirstPhase)
{
    const std::vector<std::pair<uint16_t, ThingCategory>> types = {
        {1, ThingCategoryEffect}, {2, ThingCategoryEffect}, {1, ThingCategoryCreature}};
    for (const auto& [id, category] : types) {
        SCOPED_TRACE(testing::Message() << "type " << id << " of category " << static_cast<int>(category));
        const AttachedEffectPtr effect = AttachedEffect::create(id, category);
        effect->setSpeed(0.0f);
        for (int step = 0; step < 4; ++step) {
            // 130 ms is longer than an effect's 75 ticks, and the four steps together pass the
            // creature's 250 ms a phase, so a type that still moved would be seen leaving phase 0.
            m_clock.advance(130);
            EXPECT_EQ(effect->getCurrentAnimationPhase(), 0);
        }
    }
}

TEST_F(AttachedEffectPhases, AnAlwaysAnimatedCreatureTypeRunsOnTheFrameClockOnceASecond)
{
    const AttachedEffectPtr effect = AttachedEffect::create(1, ThingCategoryCreature);
    // This phase depends on the clock's value and not on the effect's age, so the test first goes
    // to a full second: from 1300 it would advance 700, to 2000. Four phases then last 250 ms
    // each, and the fifth read falls on the next full second.
    m_clock.advance(1000 - m_clock.millis() % 1000);
    std::vector<int> phases;
    for (int step = 0; step < 5; ++step) {
        phases.push_back(effect->getCurrentAnimationPhase());
        m_clock.advance(250);
    }
    EXPECT_EQ(phases, (std::vector<int>{0, 1, 2, 3, 0}));
}

} // namespace
