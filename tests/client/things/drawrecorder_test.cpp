/*
 * Checks two test helpers: a recorder that notes the draw calls of the thing types it watches,
 * with the draw pool's state at each call, and a builder that fills a thing type without asset
 * files. Types are built first, then watched, then drawn inside record(), which runs the calls for
 * one pool. takeDraws() then hands over what was noted and leaves the recorder empty.
 */
#include "client/things/thingtype.h"
#include "framework/graphics/shaders/paintershaderprogram.h"
#include "support/drawpooltesting.h"
#include "support/drawrecorder.h"
#include "support/thingtypepeer.h"

#include <future>
#include <gtest/gtest.h>
#include <memory>

namespace {

using DrawRecorderTest = DrawPoolTest;

// A type the recorder can watch: loaded, with phases but no texture, so nothing but the call is recorded.
ThingTypePtr recordedType(uint16_t id)
{
    auto type = std::make_shared<ThingType>();
    // After the size, layout() takes layers, x, y and z patterns, and phases. Here that is 2
    // layers, patterns of 3 x 2 x 1 and 4 phases, so the layer 1 and patterns 2, 1, 0 drawn below
    // are the highest valid ones, while phase 5 is past the end and would wrap to 5 % 4 = 1.
    ThingTypePeer(*type).loaded(id, ThingCategoryItem).layout(Size(1, 1), 2, 3, 2, 1, 4);
    return type;
}

TEST_F(DrawRecorderTest, RecordsEachCallWithThePoolsStateAtThatMoment)
{
    const ThingTypePtr watched = recordedType(7);
    const ThingTypePtr other = recordedType(8);
    const auto program = std::make_shared<PainterShaderProgram>();
    DrawRecorder recorder;
    recorder.watch(watched);
    record(DrawPoolType::MAP, [&] {
        g_drawPool.setOpacity(0.5f);
        g_drawPool.setCompositionMode(3);
        g_drawPool.setShaderProgram(program);
        g_drawPool.setScaleFactor(2.0f);
        watched->draw(Point(64, 96), 1, 2, 1, 0, 5, Color(10, 20, 30, 255), false);
        // This type is not watched, so three calls are drawn but only two recorded.
        other->draw(Point(1, 1), 0, 0, 0, 0, 0, Color::white);
        // Putting the state back before the second draw shows that the first record holds its own
        // values and does not look at the pool later.
        g_drawPool.setOpacity(1.0f);
        g_drawPool.resetCompositionMode();
        g_drawPool.resetShaderProgram();
        g_drawPool.setScaleFactor(1.0f);
        watched->draw(Point(0, 0), 0, 0, 0, 0, 3, Color::white);
    });

    const std::vector<RecordedDraw> draws = recorder.takeDraws();
    ASSERT_EQ(draws.size(), 2u);
    const RecordedDraw& first = draws[0];
    EXPECT_EQ(first.typeId, 7);
    EXPECT_EQ(first.category, ThingCategoryItem);
    EXPECT_EQ(first.call.dest, Point(64, 96));
    EXPECT_EQ(first.call.layer, 1);
    EXPECT_EQ(first.call.xPattern, 2);
    EXPECT_EQ(first.call.yPattern, 1);
    EXPECT_EQ(first.call.zPattern, 0);
    // The phase as asked, before the type takes it modulo its phases.
    EXPECT_EQ(first.call.phase, 5);
    EXPECT_EQ(first.call.color, Color(10, 20, 30, 255));
    EXPECT_FALSE(first.call.drawThings);
    EXPECT_FLOAT_EQ(first.opacity, 0.5f);
    EXPECT_EQ(first.compositionMode, 3u);
    EXPECT_EQ(first.shader, program);
    EXPECT_FLOAT_EQ(first.scale, 2.0f);

    const RecordedDraw& second = draws[1];
    EXPECT_EQ(second.call.phase, 3);
    // The second call left out the last argument, which defaults to true.
    EXPECT_TRUE(second.call.drawThings);
    EXPECT_FLOAT_EQ(second.opacity, 1.0f);
    EXPECT_EQ(second.shader, nullptr);
    // The first takeDraws() must have emptied the list.
    EXPECT_TRUE(recorder.takeDraws().empty());
}

TEST_F(DrawRecorderTest, DrawsFromAPoolTaskAreRecordedAndAGoneRecorderHearsNothing)
{
    const ThingTypePtr type = recordedType(9);
    {
        // The inner scope ends the recorder while the type lives on, which the draw after it
        // depends on.
        DrawRecorder recorder;
        recorder.watch(type);
        // The draw runs on another thread. get() waits for it, so the record is complete before
        // takeDraws() reads it, and would rethrow an exception from the task.
        std::async(std::launch::async, [&] {
            record(DrawPoolType::LIGHT, [&] { type->draw(Point(3, 4), 0, 0, 0, 0, 1, Color::white); });
        }).get();
        const std::vector<RecordedDraw> draws = recorder.takeDraws();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].call.dest, Point(3, 4));
    }
    // The type no longer reports anywhere.
    record(DrawPoolType::MAP, [&] { type->draw(Point(0, 0), 0, 0, 0, 0, 0, Color::white); });
}

TEST(ThingTypeBuilder, FillsWhatTheGameObjectsReadOfAType)
{
    ThingType type;
    AppearanceAnimation animation;
    animation.synchronized = true;
    animation.phases = {{100, 100}, {40, 60}};
    // Every call returns the builder, so the order of the chain is free to read as a list. The
    // layout means 3 layers, patterns of 4 x 1 x 2 and 2 phases, the last matching the two
    // durations of the animation.
    ThingTypePeer(type)
        .loaded(12, ThingCategoryCreature)
        .layout(Size(2, 1), 3, 4, 1, 2, 2)
        .flags(flagBit(ThingFlagAttrGround))
        .looks({.light = {5, 180}})
        .elevation(8)
        .groundSpeed(150)
        .minimapColor(86)
        .animator(animation);
    EXPECT_EQ(type.getSize(), Size(2, 1));
    EXPECT_EQ(type.getLayers(), 3);
    EXPECT_EQ(type.getNumPatternX(), 4);
    EXPECT_EQ(type.getNumPatternZ(), 2);
    EXPECT_TRUE(type.isGround());
    EXPECT_EQ(type.getLight(), (Light{5, 180}));
    EXPECT_EQ(type.getElevation(), 8);
    EXPECT_EQ(type.getGroundSpeed(), 150);
    EXPECT_EQ(type.getMinimapColor(), 86);
    ASSERT_NE(type.getAnimator(), nullptr);
    EXPECT_EQ(type.getAnimator()->getPhaseDurations(), (std::vector<Animator::PhaseDuration>{{100, 100}, {40, 60}}));
    // A synchronized animation is the opposite of an async one.
    EXPECT_FALSE(type.getAnimator()->isAsync());
    // Only the main animator was given, so the idle one stays null.
    EXPECT_EQ(type.getIdleAnimator(), nullptr);
    EXPECT_EQ(type.getAnimationPhases(), 2);
}

} // namespace
