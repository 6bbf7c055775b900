/*
 * Checks how a new effect settles with those already on the tile. Adding one may ask it to wait
 * for a running effect, hide smaller ones or refuse it, and it then goes to the front or the back
 * of the list. The results are read from the draw log and from what the test effects note: waits
 * asked for, appearances and the place given.
 */
#include "support/luacallrecorder.h"
#include "tiletesting.h"

namespace {

class TileEffectsTest : public TileDrawTest
{
protected:
    // Just makes the effect; the test still has to add it to the tile.
    std::shared_ptr<TestEffect> effect(const std::string& name, uint16_t id, Size size = {1, 1}, bool top = false)
    {
        auto made = std::make_shared<TestEffect>(
            name, makeType(ThingCategoryEffect, top ? bits({ThingFlagAttrTopEffect}) : 0, {.size = size}), &log);
        made->setClientId(id);
        return made;
    }
    // The effects in list order, as the tile draws them.
    std::vector<std::string> drawnEffects() { return drawn(); }
};

TEST_F(TileEffectsTest, ARefusedWaitLeavesTheListAsItWas)
{
    const auto running = effect("running", 1);
    tile->addThing(running, -1);
    const auto refused = effect("refused", 1);
    // An effect that does not agree to wait is dropped: it is asked once, does not appear and gets
    // no position.
    refused->agrees = false;
    tile->addThing(refused, -1);

    EXPECT_EQ(refused->waits, 1);
    EXPECT_EQ(drawnEffects(), std::vector<std::string>{"running"});
    EXPECT_EQ(refused->appeared, 0);
    EXPECT_FALSE(refused->placedAt().isValid());
}

TEST_F(TileEffectsTest, WithoutOptimisationOnlyAnEffectOfTheSameIdIsWaitedFor)
{
    tile->addThing(effect("other", 2), -1);
    const auto next = effect("next", 1);
    // A refusal would show if it were asked, but the ids 1 and 2 differ.
    next->agrees = false;
    tile->addThing(next, -1);
    EXPECT_EQ(next->waits, 0);
    EXPECT_EQ(drawnEffects(), (std::vector<std::string>{"next", "other"}));
    EXPECT_EQ(next->placedAt(), kTilePos);
    EXPECT_EQ(next->appeared, 1);
}

TEST_F(TileEffectsTest, WithOptimisationNarrowerOrLowerEffectsAreHidden)
{
    g_app.forceEffectOptimization(true);
    // Each of the next two is smaller than 2 x 2 in one direction, which is enough to be hidden.
    const auto narrow = effect("narrow", 1, {1, 2});
    const auto low = effect("low", 2, {2, 1});
    const auto big = effect("big", 3, {2, 2});
    tile->addThing(big, -1);
    tile->addThing(narrow, -1);
    tile->addThing(low, -1);
    const auto bigger = effect("bigger", 4, {2, 2});
    tile->addThing(bigger, -1);

    EXPECT_FALSE(narrow->canDraw(Color::white));
    EXPECT_FALSE(low->canDraw(Color::white));
    // As big as the new one: asked to wait instead of hidden.
    EXPECT_TRUE(big->canDraw(Color::white));
    EXPECT_EQ(bigger->waits, 1);
}

TEST_F(TileEffectsTest, TopEffectsAreAppendedAndOthersGoInFront)
{
    tile->addThing(effect("first", 1), -1);
    tile->addThing(effect("top", 2, {1, 1}, true), -1);
    tile->addThing(effect("second", 3), -1);
    EXPECT_EQ(drawnEffects(), (std::vector<std::string>{"second", "first", "top"}));
    EXPECT_TRUE(tile->isEmpty());
}

TEST_F(TileEffectsTest, RemovingAnEffectFiresNoEvent)
{
    LuaCallRecorder recorder;
    recorder.recordField(*tile, "onRemoveThing");
    // Without the callback switched on, an empty recording would prove nothing.
    g_game.enableTileThingLuaCallback(true);
    const auto played = effect("played", 1);
    tile->addThing(played, -1);
    EXPECT_TRUE(tile->removeThing(played));
    EXPECT_FALSE(tile->removeThing(played));
    EXPECT_TRUE(recorder.takeCalls().empty());
    EXPECT_EQ(tile->getEffect(1), nullptr);
}

} // namespace
