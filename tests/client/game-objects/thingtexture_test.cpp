#include "client/things/thingtexturefixture.h"
#include "support/testthing.h"

#include <gtest/gtest.h>

namespace {

// The frame's size is the type's to measure; the thing passes its layer, patterns and phase on.
TEST_F(ThingTextureTest, AThingMeasuresItsFrameThroughItsType)
{
    loadClassicSprites({solidSprite({200, 0, 0, 255})});
    // 2 x 2 cells with only the bottom-right one drawn: 32 pixels from the frame's bottom-right corner.
    TestThing thing(typeOf(5, ThingCategoryItem, Size(2, 2), 1, {1, 0, 0, 0}));
    EXPECT_EQ(thing.getExactSize(), 32);
    EXPECT_EQ(TestThing().getExactSize(), 0);
}

} // namespace
