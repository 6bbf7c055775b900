/*
 * Checks the growth of a thing's scale, the stack place it answers in a slot or without a place,
 * and its shader state, using things without a type.
 */
#include "support/logcapture.h"
#include "support/manualclock.h"
#include "support/testthing.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(ThingBase, AScaleGrowsFromNothingOrAppliesAtOnceWithoutDuration)
{
    struct Case
    {
        float scale;
        uint16_t duration;
        int64_t elapsed;
        float expected;
    };
    // Growth is linear, so 2.0 over 1000 ms is at 1.0 after 500.
    const std::vector<Case> cases = {
        {2.0f, 1000, 0, 0.0f},    {2.0f, 1000, 500, 1.0f}, {2.0f, 1000, 1000, 2.0f},
        {2.0f, 1000, 4000, 2.0f}, {0.5f, 0, 0, 0.5f},
    };
    ManualClock clock;
    // The clock runs on from row to row; each new thing measures its growth from its own
    // setScaleFactor call.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " over " << c.duration << " at " << c.elapsed);
        TestThing thing;
        thing.setScaleFactor(c.scale, c.duration);
        clock.advance(c.elapsed);
        EXPECT_FLOAT_EQ(thing.getScaleFactor(), c.expected);
    }
}

TEST(ThingBase, AnItemInAnInventorySlotAnswersTheSlotAndACreatureWithoutPlaceTheFault)
{
    TestThing item(nullptr, TestThing::Kind::Item);
    // With x = 65535 the answer is z, here 3, although no stack place was set.
    item.setPosition({65535, 5, 3});
    EXPECT_EQ(item.getStackPos(), 3);

    TestThing creature(nullptr, TestThing::Kind::Creature);
    creature.setPosition({100, 100, 7});
    int answer = 0;
    EXPECT_EQ(capturingLog([&] { answer = creature.getStackPos(); }), "ERROR: got a thing with invalid stackpos\n");
    EXPECT_EQ(answer, -1);
}

TEST(ThingBase, AThingHasAShaderOnlyWhenANamedProgramWasFound)
{
    TestThing thing;
    EXPECT_FALSE(thing.hasShader());
    // A name that matches no program leaves the shader null.
    thing.setShader("no such program");
    EXPECT_FALSE(thing.hasShader());
    EXPECT_EQ(thing.getShader(), nullptr);
}

} // namespace
