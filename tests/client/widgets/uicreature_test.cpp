/*
 * Tests the creature widget through its setters, style keys, recorded drawing and script class. A
 * widget gets its look either from an outfit or from a creature of the map, and the tests compare
 * what it draws with what the creature itself still holds. Drawing tests call recordWidget first
 * and then read the recorded paint objects, frame buffer steps and thing draws.
 */
#include "client/game-objects/monster.h"
#include "client/game-objects/outfitcolor.h"
#include "client/widgets/uicreature.h"
#include "framework/core/markup/mwmlexception.h"
#include "gamewidgettesting.h"

#include <string>

namespace {

using namespace widgetlooks;

// Adds a map creature to the common fixture. The caller keeps the pointer, so a test can change
// the creature after a widget has taken it.
class CreatureWidgetTest : public GameWidgetTest
{
protected:
    // A monster standing on the map in the look.
    static CreaturePtr mapCreature(const Outfit& outfit)
    {
        auto creature = std::make_shared<Monster>();
        creature->setId(0x40000001);
        creature->setOutfit(outfit, false);
        g_map.addThing(creature, {100, 100, 7}, -1);
        return creature;
    }
};

TEST_F(CreatureWidgetTest, TheCreatureSizeMakesTheWidgetASquareAtItsCorner)
{
    const auto widget = place<UICreature>({10, 20, 30, 30});
    widget->setCreatureSize(64);
    EXPECT_EQ(widget->getRect().topLeft(), Point(10, 20));
    // The bottom right corner is the last pixel inside: 10 + 64 - 1 = 73 and 20 + 64 - 1 = 83.
    EXPECT_EQ(widget->getRect().bottomRight(), Point(73, 83));
    EXPECT_EQ(widget->getCreatureSize(), 64);

    // The style key keeps the size in eight bits: 300 is 44.
    widget->onStyleApply("Figure", style("  creature-size: 300\n"));
    EXPECT_EQ(widget->getCreatureSize(), 44);
    // The style key resizes the widget just as the setter does, and the corner stays where it was.
    EXPECT_EQ(widget->getRect(), Rect(10, 20, 44, 44));
}

TEST_F(CreatureWidgetTest, TheFigureIsDrawnOverTheWidgetIntoItsSquareOrPaddingRectangle)
{
    struct Case
    {
        const char* name;
        uint8_t size;
        Rect dest;
    };
    // A size of 0 means no square: the 40 x 40 widget less a padding of 2 on each side leaves 36 x
    // 36 at (12, 22). With size 20 the square starts at that same padding corner.
    for (const Case& c :
         {Case{"whole padding rectangle", 0, Rect(12, 22, 36, 36)}, Case{"a square of 20", 20, Rect(12, 22, 20, 20)}}) {
        SCOPED_TRACE(c.name);
        const auto widget = place<UICreature>({10, 20, 40, 40});
        widget->setPadding(2);
        widget->setBackgroundColor(Color::red);
        widget->setOutfit(figure());
        widget->setDirection(Mwk::East);
        if (c.size != 0) {
            // The size square without the rectangle change the setter makes.
            widget->onStyleApply("Figure", style(fmt::format("  creature-size: {}\n", c.size)));
            // Puts back the 40 x 40 rectangle, which the key has shrunk to 20 x 20. Without this,
            // the padding would leave only 16 x 16 and the square would not be told apart from the
            // padding rectangle.
            widget->setRect({10, 20, 40, 40});
        }
        recordWidget(widget);
        const auto objects = painted();
        ASSERT_FALSE(objects.empty());
        EXPECT_EQ(objects.front().color, Color::red) << "the background first";
        const auto steps = frameBufferSteps();
        // The destination is read from the second step, so the count has to be certain before
        // indexing.
        ASSERT_EQ(steps.size(), 2u);
        EXPECT_EQ(steps[1].dest, c.dest);
        const auto draws = recorder.takeDraws();
        // One draw only, because no image colour is set; a coloured figure adds a silhouette draw,
        // as the map creature test below shows.
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].typeId, kFigure);
        // The direction selects the x pattern of the type, so facing east can be seen in the
        // recorded call.
        EXPECT_EQ(draws[0].call.xPattern, Mwk::East);
    }
}

TEST_F(CreatureWidgetTest, AnOutfitThatShowsNothingAndAForgottenCreatureDrawNoFigure)
{
    const auto empty = place<UICreature>({0, 0, 40, 40});
    // With outfit id 0 the widget still has a creature, but there is nothing to draw for it.
    Outfit nothing = figure(0);
    empty->setOutfit(nothing);
    EXPECT_TRUE(empty->getCreature());
    recordWidget(empty);
    EXPECT_TRUE(frameBufferSteps().empty());
    EXPECT_TRUE(recorder.takeDraws().empty());

    const auto forgotten = place<UICreature>({0, 0, 40, 40});
    forgotten->setOutfit(figure());
    // Passing nullptr drops the figure together with its direction and outfit.
    forgotten->setCreature(nullptr);
    EXPECT_FALSE(forgotten->getCreature());
    EXPECT_EQ(forgotten->getDirection(), Mwk::InvalidDirection);
    recordWidget(forgotten);
    EXPECT_TRUE(recorder.takeDraws().empty());
    // The outfit went too: a colour key starts again from the default outfit.
    forgotten->onStyleApply("Figure", style("  outfit-head: 5\n"));
    // The colour key alone makes a new figure, so there is a creature again. An id other than 0
    // here would mean that the old outfit had been kept.
    EXPECT_EQ(forgotten->getCreature()->getOutfit().getId(), 0);
}

// Each key changes its own part and leaves the others, so the colours set after the id must not
// reset it. The direction comes first on purpose, to show that the later outfit keys keep it.
TEST_F(CreatureWidgetTest, OutfitKeysChangeTheCurrentOutfitOneAfterAnother)
{
    const auto widget = place<UICreature>({0, 0, 40, 40});
    widget->onStyleApply("Figure", style("  outfit-direction: 3\n"
                                         "  outfit-id: 2\n"
                                         "  outfit-head: 10\n"
                                         "  outfit-body: 20\n"
                                         "  outfit-legs: 30\n"
                                         "  outfit-feet: 40\n"
                                         "  creature-center: false\n"
                                         "  creature-auto-fit: true\n"));
    ASSERT_TRUE(widget->getCreature());
    const Outfit& outfit = widget->getCreature()->getOutfit();
    EXPECT_EQ(outfit.getCategory(), ThingCategoryCreature);
    EXPECT_EQ(outfit.getId(), kFigure);
    EXPECT_EQ(outfit.getHead(), 10);
    EXPECT_EQ(outfit.getFeet(), 40);
    EXPECT_EQ(outfit.getHeadColor(), getOutfitColor(10));
    EXPECT_EQ(outfit.getLegsColor(), getOutfitColor(30));
    EXPECT_EQ(widget->getDirection(), Mwk::West);
    // Both keys were given the opposite of a new widget's values, which the script test below
    // reads as true,false.
    EXPECT_FALSE(widget->isCentered());
    EXPECT_TRUE(widget->isAutoFit());

    try {
        // A word where a number is needed has to raise the cast error and not fall back to some
        // id.
        widget->onStyleApply("Figure", style("  outfit-id: tall\n"));
        ADD_FAILURE() << "no error";
    } catch (const MWMLException& e) {
        EXPECT_THAT(std::string(e.what()), testing::HasSubstr("failed to cast node value 'tall' to type 'int'"));
    }
}

// The widget shows a creature of the map through a figure of its own: what the server does to the creature
// stays on it, and what the widget does never reaches it.
TEST_F(CreatureWidgetTest, ACreatureOfTheMapIsShownWithoutBeingChanged)
{
    const CreaturePtr creature = mapCreature(figure(kFigure));
    creature->setDirection(Mwk::North);
    const auto widget = place<UICreature>({0, 0, 40, 40});
    // The look and direction are taken at this moment. getCreature still gives back the map's
    // creature, while the widget's own changes go to the object that getFigure returns.
    widget->setCreature(creature);
    EXPECT_EQ(widget->getCreature(), creature);
    EXPECT_EQ(widget->getDirection(), Mwk::North);
    widget->setImageColor(Color::red);
    // The widget turns south, but the creature must still face north at the end.
    widget->setDirection(Mwk::South);
    recordWidget(widget);

    // The server dresses the creature anew; the widget keeps the look it took and the map keeps the new one.
    creature->setOutfit(figure(kOtherFigure));
    recordWidget(widget);
    EXPECT_EQ(creature->getOutfit().getId(), kOtherFigure);
    EXPECT_EQ(creature->getDirection(), Mwk::North);
    EXPECT_FALSE(creature->isMarked());
    // The red is stored on the widget's figure, which is why the creature stays unmarked.
    EXPECT_EQ(widget->getFigure()->getStoredMarkedColor(), Color::red);
    std::vector<uint16_t> drawnTypes;
    // Takes the draws of both recordings together: two recordings of two draws each give four. A
    // kOtherFigure among them would mean that the widget had followed the creature's new outfit.
    for (const RecordedDraw& draw : recorder.takeDraws())
        drawnTypes.push_back(draw.typeId);
    // Each draw is the figure and its red silhouette.
    EXPECT_EQ(drawnTypes, (std::vector<uint16_t>{kFigure, kFigure, kFigure, kFigure}));

    // A new outfit from a script goes to the figure only.
    widget->setOutfit(figure(kFigure));
    // The creature still wears the server's outfit, not the one just given to the widget.
    EXPECT_EQ(creature->getOutfit().getId(), kOtherFigure);
}

// A new widget has no creature, so its direction reads 8, the invalid one, and its size 0.
// Direction 1 is set before there is an outfit and must survive setOutfit, which gives 2,3,1 for
// type, head and direction. Passing nil forgets the figure again.
TEST_F(CreatureWidgetTest, TheScriptClassMakesFiguresFromOutfitTables)
{
    run(R"(
        local widget = UICreature.create()
        table.insert(trail, widget:getClassName())
        table.insert(trail, tostring(widget:getCreature()) .. ',' .. widget:getDirection() .. ',' ..
                            widget:getCreatureSize())
        table.insert(trail, tostring(widget:isCentered()) .. ',' .. tostring(widget:isAutoFit()))
        widget:setDirection(1)
        widget:setOutfit({type = 2, head = 3})
        local figure = widget:getCreature()
        table.insert(trail, figure:getOutfit().type .. ',' .. figure:getOutfit().head .. ',' .. widget:getDirection())
        widget:setCenter(false)
        widget:setAutoFit(true)
        table.insert(trail, tostring(widget:isCentered()) .. ',' .. tostring(widget:isAutoFit()))
        widget:setCreature(nil)
        table.insert(trail, tostring(widget:getCreature()))
    )");
    EXPECT_EQ(trail(), "UICreature nil,8,0 true,false 2,3,1 false,true nil");
}

} // namespace
