/*
 * Checks what an item widget paints and reports after it is set up through C++ setters, scripts,
 * style nodes or markup. The painting tests place a widget, change its state, record it and then
 * read back glyph runs, the framed picture or the recorder's draws, so a change has to come before
 * the recording to be seen. The script tests expose the widget as slot and let Lua append to a
 * trail, which is compared as one space-separated string.
 */
#include "client/map/map.h"
#include "client/widgets/uiitem.h"
#include "framework/core/markup/mwmlexception.h"
#include "gamewidgettesting.h"

#include <string>

namespace {

using namespace widgetlooks;

// The expected colour of the count, opaque and distinct from the white of the durations and
// charges, so a colour check also tells which text was painted.
const Color kLightGrey(0xbf, 0xbf, 0xbf, 0xff);

// Counts stay plain below 1000, get a comma from 1000 and turn into thousands with a K from 10000.
// From one minute on, a duration shows its two largest units, the second padded to two digits.
// 7325 seconds are 2 hours and 125 seconds, which leaves 2 minutes and a dropped 5 seconds:
// "2h02m".
TEST(ItemWidgetTexts, CountsAndDurationsAreShortenedAsTheyGrow)
{
    struct CountCase
    {
        int count;
        const char* text;
    };
    for (const CountCase& c :
         {CountCase{1, "1"}, CountCase{999, "999"}, CountCase{1000, "1,000"}, CountCase{1005, "1,005"},
          CountCase{9999, "9,999"}, CountCase{10000, "10K"}, CountCase{12345, "12K"}})
        EXPECT_EQ(UIItem::formatCount(c.count), c.text) << c.count;
    struct DurationCase
    {
        uint32_t seconds;
        const char* text;
    };
    for (const DurationCase& c : {DurationCase{59, "59s"}, DurationCase{60, "1m00"}, DurationCase{3599, "59m59"},
                                  DurationCase{3600, "1h00m"}, DurationCase{7325, "2h02m"}})
        EXPECT_EQ(UIItem::formatDuration(c.seconds), c.text) << c.seconds;
}

// Item widgets at (10, 20), 40 × 40, whose texts are drawn in the square font.
class ItemWidgetTest : public GameWidgetTest
{
protected:
    // An id of 0 leaves the widget without an item, which the tests of the empty state rely on.
    // The font is set here because a widget that finds no font draws no text.
    std::shared_ptr<UIItem> placeItem(uint16_t id)
    {
        auto widget = place<UIItem>({10, 20, 40, 40});
        widget->setFont("squares_10");
        if (id != 0) widget->setItemId(id);
        return widget;
    }
};

TEST_F(ItemWidgetTest, TheCountIsShownByItsRulesInLightGrey)
{
    struct Case
    {
        const char* name;
        uint16_t id;
        int count;
        // 0 leaves the count to the item's own rules. Another value is shown in its place, even 1
        // on a stack of one, or 7 on a plain item whose own count of 5 stays unseen.
        int displayCount;
        uint32_t ammo;
        bool showCount;
        // One quad is drawn per character, comma and K included: "1,000" has 5 and "12K" has 3.
        size_t glyphs; // 0: no count
    };
    const Case cases[] = {
        {"a stack of one", kCoins, 1, 0, 0, true, 0},
        {"a stack of one shown as one", kCoins, 1, 1, 0, true, 1},
        {"a stack of five", kCoins, 5, 0, 0, true, 1},
        {"a stack of a thousand", kCoins, 1000, 0, 0, true, 5},
        {"a stack of twelve thousand", kCoins, 12345, 0, 0, true, 3},
        {"a stack with the count hidden", kCoins, 5, 0, 0, false, 0},
        {"a quiver of fifty", kQuiver, 0, 0, 50, true, 2},
        {"a plain item of five", kBox, 5, 0, 0, true, 0},
        {"a plain item shown as seven", kBox, 5, 7, 0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto widget = placeItem(c.id);
        widget->setItemCount(c.count);
        widget->setDisplayCount(c.displayCount);
        widget->setShowCount(c.showCount);
        // The ammunition count belongs to the item and not to the widget, so this needs the item
        // that a nonzero id has put there.
        widget->getItem()->setQuiverAmmoCount(c.ammo);
        recordWidget(widget);
        const auto runs = glyphRuns();
        if (c.glyphs == 0) {
            EXPECT_TRUE(runs.empty());
            continue;
        }
        // Stops the test on any other number of runs, as the next lines index the first one.
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].quads, c.glyphs);
        EXPECT_EQ(runs[0].color, kLightGrey);
    }
}

TEST_F(ItemWidgetTest, CountDurationAndChargesTakeTheirCornersOfTheWidget)
{
    const auto widget = placeItem(kCoins);
    widget->setItemCount(25);
    widget->getItem()->setDurationTime(59);
    widget->getItem()->setCharges(3);
    const Rect rect = widget->getRect();
    // Each text alone: the duration and the charges share their colour, so the pool joins them.
    const auto textOf = [&](bool count, bool duration, bool charges) {
        widget->setShowCount(count);
        widget->setShowDuration(duration);
        widget->setShowCharges(charges);
        recordWidget(widget);
        const auto runs = glyphRuns();
        // An ASSERT would return without a value, which this lambda can't do. The check is
        // therefore an EXPECT, and an empty PaintedObject stands in for a missing run so that
        // nothing indexes an empty list.
        EXPECT_EQ(runs.size(), 1u);
        return runs.empty() ? PaintedObject{} : runs[0];
    };

    // Count "25", bottom-right, light grey.
    const PaintedObject count = textOf(true, false, false);
    EXPECT_EQ(count.quads, 2u);
    EXPECT_EQ(count.color, kLightGrey);
    EXPECT_GT(count.bounds.left(), rect.horizontalCenter());
    EXPECT_GT(count.bounds.top(), rect.center().y);
    EXPECT_LE(rect.right() - count.bounds.right(), 2);
    // Duration "59s", bottom-left, white.
    const PaintedObject duration = textOf(false, true, false);
    EXPECT_EQ(duration.quads, 3u);
    EXPECT_EQ(duration.color, Color::white);
    EXPECT_LE(duration.bounds.left() - rect.left(), 2);
    // Count and duration sit in opposite corners but end on the same pixel row.
    EXPECT_EQ(duration.bounds.bottom(), count.bounds.bottom());
    // Charges "3", top-left two pixels further in than the duration's left edge, white.
    const PaintedObject charges = textOf(false, false, true);
    EXPECT_EQ(charges.quads, 1u);
    EXPECT_EQ(charges.color, Color::white);
    EXPECT_EQ(charges.bounds.left(), duration.bounds.left() + 2);
    EXPECT_LT(charges.bounds.bottom(), rect.center().y);

    // A duration and charges of 0 show nothing.
    widget->getItem()->setDurationTime(0);
    widget->getItem()->setCharges(0);
    // The last call of textOf left the charges on and the count off. With the duration switched on
    // as well, both zero values get their chance to draw, while the 25 coins can't add glyphs of
    // their own.
    widget->setShowDuration(true);
    recordWidget(widget);
    EXPECT_TRUE(glyphRuns().empty());
}

TEST_F(ItemWidgetTest, WithoutAnyFontNoTextIsDrawnButTheItemIs)
{
    // Placed directly, because placeItem would give the widget a font.
    const auto widget = place<UIItem>({10, 20, 40, 40});
    widget->setItemId(kCoins);
    widget->setItemCount(5);
    // Neither the configured count font nor the default widget font may be loaded, or the missing
    // text would prove nothing about a widget without a font.
    ASSERT_FALSE(g_gameConfig.getItemCountFont());
    ASSERT_FALSE(g_fonts.getDefaultWidgetFont());
    recordWidget(widget);
    EXPECT_TRUE(glyphRuns().empty());
    EXPECT_EQ(recorder.takeDraws().size(), 1u);
}

TEST_F(ItemWidgetTest, ALargeItemIsShrunkIntoTheLargestCentredSquareAndCanBeMirrored)
{
    struct Case
    {
        const char* name;
        uint16_t id;
        Rect rect;
        int padding;
        bool mirror;
        Size buffer;
        // The point inside the buffer at which the item is drawn: (32, 32) in the 64 × 64 buffer,
        // (0, 0) in the 32 × 32 one.
        Point drawnAt;
        Rect dest;
    };
    // In the first case a padding of 2 turns (10, 20, 36, 44) into 32 × 40 at (12, 22). The 32 px
    // square leaves 8 px of height, half of it above, so it lands at y = 26. In the third case 64
    // - 32 leaves 32 px each way, hence the offset of 16.
    const Case cases[] = {
        // The 32 × 40 padding rectangle holds a 32 × 32 square 4 px down.
        {"64 in 32 × 40", kBigBox, {10, 20, 36, 44}, 2, false, {64, 64}, {32, 32}, {12, 26, 32, 32}},
        {"32 in 32 × 40", kBox, {10, 20, 32, 40}, 0, false, {32, 32}, {0, 0}, {10, 24, 32, 32}},
        // Larger than the picture: the picture's own size, centred.
        {"32 in 64 × 64", kBox, {0, 0, 64, 64}, 0, false, {32, 32}, {0, 0}, {16, 16, 32, 32}},
        {"exact fit, mirrored", kBox, {5, 5, 32, 32}, 0, true, {32, 32}, {0, 0}, {5, 5, 32, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto widget = place<UIItem>(c.rect);
        widget->setPadding(c.padding);
        widget->setItemId(c.id);
        widget->setMirrorHorizontal(c.mirror);
        recordWidget(widget);
        const auto picture = framedPicture();
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->buffer, c.buffer);
        EXPECT_EQ(picture->dest, c.dest);
        // The same numbers as the widget's flip direction: 1 mirrors horizontally, 0 leaves the
        // picture as it is.
        EXPECT_EQ(picture->flip, c.mirror ? 1 : 0);
        EXPECT_EQ(picture->drawnAt, c.drawnAt);
    }
}

TEST_F(ItemWidgetTest, NothingIsDrawnWithoutAnItemWhenHiddenOrOutsideTheInterfacePool)
{
    const auto empty = placeItem(0);
    recordWidget(empty);
    const auto hidden = placeItem(kBox);
    // This hides the item only; the widget itself is still recorded.
    hidden->setItemVisible(false);
    recordWidget(hidden);
    EXPECT_TRUE(frameBufferSteps().empty());
    const auto shown = placeItem(kBox);
    // Asks for the map pool's drawing while the interface pool is being recorded. A visible item
    // must not leak into a pool pass that isn't its own.
    recordInterface([&] { shown->drawSelf(DrawPoolType::MAP); });
    EXPECT_TRUE(recorder.takeDraws().empty());
}

TEST_F(ItemWidgetTest, ScriptsHearEveryChangeOfTheItemEvenWithoutOne)
{
    const auto widget = placeItem(0);
    expose("slot", widget);
    // A count set while there is no item is not kept for later: after setItemCount(4) the new item
    // 102 still starts at 0. The handler runs once per call, even for clearItem on a widget that
    // setItem(nil) has already emptied.
    run(R"(
        slot.onItemChange = function(self)
            table.insert(trail, self:getItemId() .. ':' .. self:getItemCount())
        end
        slot:setItemCount(4)
        slot:setItemId(102)
        slot:setItemCount(30)
        slot:setItemSubType(2)
        slot:setItem(nil)
        slot:clearItem()
    )");
    // The fourth entry shows that setItemSubType overwrites the value getItemCount reads, here 30
    // with 2.
    EXPECT_EQ(trail(), "0:0 102:0 102:30 102:2 0:0 0:0");
}

TEST_F(ItemWidgetTest, TheScriptClassCoversIdsCountsAndFlags)
{
    const auto widget = placeItem(0);
    expose("slot", widget);
    // The display count of 3 is for painting only, so getItemCount keeps answering 7.
    run(R"(
        local made = UIItem.create()
        table.insert(trail, made:getClassName())
        table.insert(trail, tostring(made ~= UIItem.create()))
        slot:setItemId(102)
        slot:setItemCount(7)
        slot:setDisplayCount(3)
        table.insert(trail, slot:getItemId() .. ',' .. slot:getItemCount() .. ',' .. slot:getItemSubType() .. ',' ..
                            slot:getItemCountOrSubType())
        slot:setTier(300)
        table.insert(trail, slot:getItem():getTier())
        slot:setTier(-4)
        table.insert(trail, slot:getItem():getTier())
        slot:setMirrorHorizontal(true)
        table.insert(trail, slot:getFlipDirection())
        slot:setVirtual(true)
        slot:setItemVisible(false)
        table.insert(trail, tostring(slot:isVirtual()) .. ',' .. tostring(slot:isItemVisible()))
        -- An id past the item types, and one past 16 bits, leave an item without a type.
        slot:setItemId(6000)
        table.insert(trail, slot:getItemId())
        slot:setItemId(65536 + 100)
        table.insert(trail, slot:getItemId())
    )");
    // Tiers are clamped to 0..255 and not wrapped: 300 gives 255, where wrapping would give 44,
    // and -4 gives 0. Likewise 65536 + 100 must not be cut to 16 bits, which would quietly select
    // id 100; both ids out of range read back as 0.
    EXPECT_EQ(trail(), "UIItem true 102,7,1,7 255 0 1 true,false 0 0");
}

TEST_F(ItemWidgetTest, StyleKeysApplyInOrderAndABadValueIsAMarkupError)
{
    const auto widget = placeItem(0);
    // The id has to stand before the count, since a count applied to a widget without an item is
    // lost.
    widget->onStyleApply("Slot", style("  item-id: 102\n"
                                       "  item-count: 12\n"
                                       "  item-visible: false\n"
                                       "  virtual: true\n"
                                       "  show-id: true\n"
                                       "  always-show-count: false\n"
                                       "  flip-direction: 1\n"));
    EXPECT_EQ(widget->getItemId(), kCoins);
    EXPECT_EQ(widget->getItemCount(), 12);
    EXPECT_FALSE(widget->isItemVisible());
    EXPECT_TRUE(widget->isVirtual());
    EXPECT_TRUE(widget->isShowingId());
    EXPECT_EQ(widget->getFlipDirection(), 1);

    struct BadCase
    {
        const char* attribute;
        const char* message;
    };
    // The first two values can't be parsed as their type. The third is a valid number but one more
    // than the 255 a uint8_t holds, so the range is checked too.
    for (const BadCase& c : {BadCase{"  item-id: ten\n", "failed to cast node value 'ten' to type 'int'"},
                             BadCase{"  item-visible: maybe\n", "failed to cast node value 'maybe' to type 'bool'"},
                             BadCase{"  flip-direction: 256\n", "failed to cast node value '256' to type 'uint8_t'"}}) {
        SCOPED_TRACE(c.attribute);
        try {
            widget->onStyleApply("Slot", style(c.attribute));
            // Reached only if no exception was thrown, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const MWMLException& e) {
            EXPECT_THAT(std::string(e.what()), testing::HasSubstr(c.message));
        }
    }
}

TEST_F(ItemWidgetTest, AMarkupWidgetOfTheClassIsMadeByItsCreateFunction)
{
    const auto widget = g_ui.loadUIFromString("UIItem\n"
                                              "  size: 32 32\n"
                                              "  item-id: 102\n"
                                              "  item-count: 3\n",
                                              root());
    // The loader returns a general widget pointer; the cast gives null if the markup made a widget
    // of another class.
    const auto item = std::dynamic_pointer_cast<UIItem>(widget);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->getClassName(), "UIItem");
    EXPECT_EQ(item->getItemId(), kCoins);
    EXPECT_EQ(item->getItemCount(), 3);
    EXPECT_TRUE(item->isDraggable());
}

// A widget showing an item that a map tile holds draws it in the widget's colour and with whatever id the
// item has now, and leaves the item as the map has it.
TEST_F(ItemWidgetTest, AnItemOfTheMapIsDrawnWithoutBeingChanged)
{
    const Position at{100, 100, 7};
    const ItemPtr item = Item::create(kCoins);
    g_map.addThing(item, at, -1);
    // Makes sure the item really lies on a tile, or the later comparison of tiles would have no
    // meaning.
    ASSERT_TRUE(item->getTile());
    const auto widget = placeItem(0);
    widget->setItem(item);
    widget->setColor(Color::red);

    // The server turns the item into another one after the widget took it.
    item->setId(kBox);
    // The widget shares the item and does not keep a copy of its id, so this recording must
    // already show the new one.
    recordWidget(widget);
    const auto draws = recorder.takeDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].typeId, kBox);
    EXPECT_EQ(draws[0].call.color, Color::red);
    EXPECT_EQ(item->getId(), kBox);
    // The red belongs to the widget's drawing alone. Storing it in the item would tint the item on
    // the map as well.
    EXPECT_EQ(item->getColor(), Color::white);
    EXPECT_EQ(item->getTile(), g_map.getTile(at));

    // The map's own drawing of the item keeps its colour.
    recordInterface([&] { item->draw(Point(0, 0), 1, nullptr); });
    const auto mapDraws = recorder.takeDraws();
    ASSERT_EQ(mapDraws.size(), 1u);
    EXPECT_EQ(mapDraws[0].call.color, Color::white);
}

} // namespace
