#include "client/widgets/uiitem.h"
#include "client/widgets/uispellpreview.h"
#include "framework/ui/interfacescreenshot.h"
#include "gamewidgettesting.h"
#include "support/referenceimage.h"

namespace {

using namespace widgetlooks;

constexpr Size kGameWidgetsScreen{160, 64};

// An item slot with its count, a creature figure and a spell preview on a dark panel, loaded from a layout,
// recorded into the interface pool by the UI manager, drawn by the main thread and read back.
class GameWidgetsPicture : public GameWidgetTest
{
protected:
    GameWidgetsPicture() : GameWidgetTest(kGameWidgetsScreen) {}
};

// Left, a yellow stack of coins in a grey slot with its count "25" in light grey at the bottom right; in the
// middle, a blue figure standing in a framed box; right, a 3 × 3 grid of grey tiles with an orange box on
// the east tile, the magenta target marker on the north-west tile, the blue caster over the middle tile and
// a cyan effect on the south tile.
TEST_F(GameWidgetsPicture, AnItemACreatureAndASpellPreview)
{
    const auto panel = g_ui.loadUIFromString(R"(
UIWidget
  size: 160 64
  background-color: #203040

  UIItem
    id: slot
    pos: 4 12
    size: 40 40
    background-color: #505860
    font: squares_10
    item-id: 102
    item-count: 25

  UICreature
    id: figure
    pos: 50 12
    size: 40 40
    border-width: 1
    border-color: #c0c0c0
    outfit-id: 2

  UISpellPreview
    id: preview
    pos: 98 4
    size: 56 56
)",
                                             root());
    ASSERT_TRUE(panel);
    const auto preview = std::dynamic_pointer_cast<UISpellPreview>(panel->getChildById("preview"));
    ASSERT_TRUE(preview);
    preview->setGridBounds(-1, -1, 1, 1);
    preview->addObject(1, 0, kBox);
    preview->setTargetPosition(-1, -1);
    preview->setPlayerOutfit(figure());
    preview->addEffect(0, 1, kSpark);
    poll();
    const ImagePtr picture = interfaceScreenshot("gamewidgets.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(compareWithReference(*picture, "client/widgets", "game_widgets", 2), "");
}

} // namespace
