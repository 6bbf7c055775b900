/*
 * Tests the effect and missile widgets side by side, since both show one thing chosen by its id.
 * They differ in how they treat an unknown id, and a missile also has a direction that setting the
 * id resets, so the order of calls and of style keys matters. Drawing tests record a widget and
 * then look at its frame buffer, and the script test collects its answers in one trail string.
 */
#include "client/widgets/uieffect.h"
#include "client/widgets/uimissile.h"
#include "framework/core/markup/mwmlexception.h"
#include "gamewidgettesting.h"

#include <string>

namespace {

using namespace widgetlooks;

using EffectMissileWidgetTest = GameWidgetTest;

// Setting the id turns the missile south, so only a direction that comes after it lasts. With no
// id there is no missile to turn, and the direction stays invalid.
TEST_F(EffectMissileWidgetTest, ADirectionStyledBeforeTheMissileIdGivesWayToSouth)
{
    struct Case
    {
        const char* name;
        const char* attributes;
        Mwk::Direction direction;
    };
    for (const Case& c : {Case{"direction first", "  direction: 1\n  missile-id: 1\n", Mwk::South},
                          Case{"id first", "  missile-id: 1\n  direction: 1\n", Mwk::East},
                          Case{"no id", "  direction: 1\n", Mwk::InvalidDirection}}) {
        SCOPED_TRACE(c.name);
        const auto widget = place<UIMissile>({0, 0, 32, 32});
        widget->onStyleApply("Shot", style(c.attributes));
        EXPECT_EQ(widget->getDirection(), c.direction);
    }
    // The setter does the same.
    const auto widget = place<UIMissile>({0, 0, 32, 32});
    widget->setMissileId(kArrow);
    widget->setDirection(Mwk::East);
    // Even giving the same id again resets the direction, here from east to south.
    widget->setMissileId(kArrow);
    EXPECT_EQ(widget->getDirection(), Mwk::South);
}

TEST_F(EffectMissileWidgetTest, IdsOutsideTheTypesFollowTheRulesOfTheirKind)
{
    const auto effect = place<UIEffect>({0, 0, 32, 32});
    // One past the highest effect type. The id is refused, yet an effect object is made, so
    // getEffect answers while the id stays 0.
    effect->setEffectId(kBigSpark + 1);
    EXPECT_EQ(effect->getEffectId(), 0) << "a new effect keeps 0";
    EXPECT_TRUE(effect->getEffect());
    effect->setEffectId(kSpark);
    effect->setEffectId(kBigSpark + 1);
    EXPECT_EQ(effect->getEffectId(), kSpark) << "an effect keeps the id it had";
    effect->setEffect(nullptr);
    EXPECT_EQ(effect->getEffectId(), 0);

    const auto missile = place<UIMissile>({0, 0, 32, 32});
    missile->setMissileId(kArrow);
    // A missile does not keep its earlier id as an effect does: an unknown one sets it to 0. The
    // missile object stays until clearMissile.
    missile->setMissileId(kArrow + 1);
    EXPECT_EQ(missile->getMissileId(), 0);
    EXPECT_TRUE(missile->getMissile());
    missile->clearMissile();
    EXPECT_FALSE(missile->getMissile());
}

TEST_F(EffectMissileWidgetTest, ThePictureIsStretchedOverThePaddingRectangle)
{
    struct Case
    {
        const char* name;
        uint16_t id;
        Rect rect;
        Size buffer;
        Point drawnAt;
    };
    // The buffer has the size of the picture and not of the widget, and is then scaled to the
    // rectangle without keeping its proportions, as 32 x 32 into 64 x 40 shows. The drawing point
    // is the buffer size less one 32 pixel tile: 64 - 32 = 32 for the big effect and 32 - 32 = 0
    // for the small one.
    for (const Case& c : {Case{"64 × 64 into 32 × 32", kBigSpark, {4, 6, 32, 32}, {64, 64}, {32, 32}},
                          Case{"32 × 32 into 64 × 40", kSpark, {4, 6, 64, 40}, {32, 32}, {0, 0}}}) {
        SCOPED_TRACE(c.name);
        const auto widget = place<UIEffect>(c.rect);
        widget->setEffectId(c.id);
        recordWidget(widget);
        const auto picture = framedPicture();
        // The checks below read through the result, so the test ends here when no framed picture
        // was recorded.
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->buffer, c.buffer);
        EXPECT_EQ(picture->dest, c.rect);
        EXPECT_EQ(picture->drawnAt, c.drawnAt);
    }

    const auto hidden = place<UIMissile>({0, 0, 32, 32});
    hidden->setMissileId(kArrow);
    // The id is a valid one, so the flag alone must stop the drawing.
    hidden->setMissileVisible(false);
    recordWidget(hidden);
    EXPECT_TRUE(frameBufferSteps().empty());
}

TEST_F(EffectMissileWidgetTest, StyleKeysAndTheirCastError)
{
    const auto effect = place<UIEffect>({0, 0, 32, 32});
    effect->onStyleApply("Spark", style("  effect-id: 1\n  effect-visible: false\n  virtual: true\n  show-id: true\n"));
    EXPECT_EQ(effect->getEffectId(), kSpark);
    EXPECT_FALSE(effect->isEffectVisible());
    EXPECT_TRUE(effect->isVirtual());
    EXPECT_TRUE(effect->isShowingId());
    try {
        // Boolean keys take the words true and false; a 1 is a cast error and does not count as
        // true.
        effect->onStyleApply("Spark", style("  effect-visible: 1\n"));
        ADD_FAILURE() << "no error";
    } catch (const MWMLException& e) {
        EXPECT_THAT(std::string(e.what()), testing::HasSubstr("failed to cast node value '1' to type 'bool'"));
    }
}

TEST_F(EffectMissileWidgetTest, TheScriptClassesAnswerWithoutAThing)
{
    // Widgets without a thing answer with id 0, nil and direction 8. Direction 1 set before the
    // missile id gives way to south, hence 1,2, while direction 3 set afterwards stays, hence 3,1.
    // clearEffect brings the effect back to nil.
    run(R"(
        local effect = UIEffect.create()
        local missile = UIMissile.create()
        table.insert(trail, effect:getClassName() .. ',' .. missile:getClassName())
        table.insert(trail, effect:getEffectId() .. ',' .. tostring(effect:getEffect()) .. ',' ..
                            missile:getMissileId() .. ',' .. missile:getDirection())
        missile:setDirection(1)
        missile:setMissileId(1)
        table.insert(trail, missile:getMissileId() .. ',' .. missile:getDirection())
        missile:setDirection(3)
        table.insert(trail, missile:getDirection() .. ',' .. missile:getMissile():getId())
        effect:setEffectId(2)
        effect:setVirtual(true)
        effect:setEffectVisible(false)
        table.insert(trail, effect:getEffectId() .. ',' .. tostring(effect:isVirtual()) .. ',' ..
                            tostring(effect:isEffectVisible()))
        effect:clearEffect()
        table.insert(trail, tostring(effect:getEffect()))
    )");
    EXPECT_EQ(trail(), "UIEffect,UIMissile 0,nil,0,8 1,2 3,1 2,true,false nil");
}

} // namespace
