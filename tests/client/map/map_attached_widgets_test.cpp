/*
 * Checks where g_map puts widgets that are attached to tiles and creatures. A test attaches a
 * widget through attachedTo, calls update() and compares the widget's top-left corner with the
 * owner's place on the screen, which depends on the view's camera, rectangle and scale. g_map is
 * global, so the fixture remembers the widgets it attached and detaches them at the end.
 */
#include "client/map/tile.h"
#include "framework/ui/layouts/uianchorlayout.h"
#include "framework/ui/uiwidget.h"
#include "mapviewtesting.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

const Position kCamera{100, 100, 7};
// A view of 15 x 11 tiles of 32 pixels over the camera, mapped 1:1 at (0, 0): the camera's square starts at
// (8 - 1) x 32 = 224, (6 - 1) x 32 = 160 on the screen.
const Rect kScreen(0, 0, 480, 352);

std::string corner(const UIWidgetPtr& widget)
{
    return std::to_string(widget->getRect().x1) + "," + std::to_string(widget->getRect().y1);
}

// Starting at (0, 0) lets a test tell a widget that was not moved from one placed on a square.
std::shared_ptr<UIWidget> sizedWidget()
{
    auto widget = std::make_shared<UIWidget>();
    widget->setRect(Rect(0, 0, 30, 10));
    return widget;
}

} // namespace

class MapAttachedWidgets : public MapViewTest
{
protected:
    void SetUp() override
    {
        MapViewTest::SetUp();
        view = makeView();
        view->setCameraPosition(kCamera);
        view->updateRect(kScreen);
    }
    void TearDown() override
    {
        // Detaching comes before the view and the base fixture go. For a widget that a test has
        // already removed the call just returns false.
        for (const UIWidgetPtr& widget : widgets)
            g_map.removeAttachedWidgetFromObject(widget);
        widgets.clear();
        view.reset();
        MapViewTest::TearDown();
    }

    std::shared_ptr<UIWidget> attachedTo(const AttachableObjectPtr& owner)
    {
        auto widget = sizedWidget();
        g_map.addAttachedWidgetToObject(widget, owner);
        widgets.push_back(widget);
        return widget;
    }
    void update() { g_map.updateAttachedWidgets(view); }

    std::shared_ptr<MapView> view;
    std::vector<UIWidgetPtr> widgets;
};

// The first tile lies one east, 224 + 32 = 256. The second would have given 224 − 96 = 128 and 160
// + 64 = 224, so the later attachment is ignored and does not replace the first.
TEST_F(MapAttachedWidgets, AWidgetKeepsItsFirstOwner)
{
    const auto first = g_map.getOrCreateTile(kCamera.translated(1, 0));
    const auto second = g_map.getOrCreateTile(kCamera.translated(-3, 2));
    const auto widget = attachedTo(first);
    g_map.addAttachedWidgetToObject(widget, second);
    EXPECT_TRUE(g_map.isWidgetAttached(widget));
    update();
    EXPECT_EQ(corner(widget), "256,160");
}

// A false return leaves the widget alone. A true one means it was both detached and destroyed, so
// removing it a second time returns false.
TEST_F(MapAttachedWidgets, RemovingDestroysOnlyWhatWasAttached)
{
    const auto stranger = sizedWidget();
    EXPECT_FALSE(g_map.removeAttachedWidgetFromObject(stranger));
    EXPECT_FALSE(stranger->isDestroyed());

    const auto widget = attachedTo(g_map.getOrCreateTile(kCamera));
    EXPECT_TRUE(g_map.removeAttachedWidgetFromObject(widget));
    EXPECT_TRUE(widget->isDestroyed());
    EXPECT_FALSE(g_map.isWidgetAttached(widget));
    EXPECT_FALSE(g_map.removeAttachedWidgetFromObject(widget));
}

// A hidden widget is passed over but stays attached, so the first update after show() places it
// without a new attachment.
TEST_F(MapAttachedWidgets, AHiddenWidgetStaysUntilShownThenJumpsToItsOwner)
{
    const auto widget = attachedTo(g_map.getOrCreateTile(kCamera));
    widget->hide();
    update();
    EXPECT_EQ(corner(widget), "0,0");
    widget->show();
    update();
    EXPECT_EQ(corner(widget), "224,160");
}

TEST_F(MapAttachedWidgets, ATileWidgetStaysOnItsSquareWhileTheCameraMoves)
{
    const Position square = kCamera.translated(2, 1);
    const auto widget = attachedTo(g_map.getOrCreateTile(square));
    widget->setMarginLeft(5);
    widget->setMarginRight(2);
    widget->setMarginTop(3);
    widget->setMarginBottom(1);
    const struct
    {
        const char* name;
        Position camera;
        Point pixels;
        const char* corner;
    } steps[] = {
        // (8 + 2) x 32 - 32 + 5 - 2, (6 + 1) x 32 - 32 + 3 - 1.
        {"over the camera", kCamera, {}, "291,194"},
        {"the camera a tile east", kCamera.translated(1, 0), {}, "259,194"},
        // The square, now a floor above the camera's, is drawn a tile up and left.
        {"the camera a floor lower", kCamera.translated(0, 0, 1), {}, "259,162"},
        {"the camera a tile east and 8 pixels further", kCamera.translated(1, 0), {8, 0}, "251,194"},
    };
    // Each step sets the camera outright, so the positions do not add up; updateRect follows the
    // camera change and comes before update(). A tile east takes 32 from 291, and the 8 pixels of
    // the last step bring 259 to 251.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        view->setCameraPosition(step.camera);
        if (step.pixels != Point()) view->move(step.pixels.x, step.pixels.y);
        view->updateRect(kScreen);
        update();
        EXPECT_EQ(corner(widget), step.corner);
    }
}

TEST_F(MapAttachedWidgets, AWalkingCreatureCarriesItsWidgetAndItsDisplacementUnlessTheServerPlacesIt)
{
    const auto creature = std::make_shared<PosedCreature>();
    creature->placeAt(kCamera);
    creature->pose({-12, 4}, true, Mwk::West);
    creature->jumpAt({0.0f, 2.6f});
    creature->displace({8, 6});
    const auto widget = attachedTo(creature);
    const struct
    {
        bool serverPlaces;
        const char* corner;
    } cases[] = {
        // 224 + (-12 + 16 - 8), 160 + (4 - 2 - 6) - round(2.6).
        {false, "220,153"},
        {true, "228,159"},
    };
    // With the feature on, the displacement (8, 6) is no longer subtracted: 228 − 220 = 8 and 159
    // − 153 = 6. The walk offset and the jump, 2.6 rounded to 3, apply in both cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serverPlaces);
        g_game.setFeature(Mwk::GameSignedDisplacement, c.serverPlaces);
        update();
        EXPECT_EQ(corner(widget), c.corner);
    }
}

TEST_F(MapAttachedWidgets, TheScreenScaleAndPlaceOfTheViewApply)
{
    const auto widget = attachedTo(g_map.getOrCreateTile(kCamera.translated(1, 1)));
    // One and a half times the framebuffer on the screen, 100 pixels in: (256 x 1.5 + 100, 192 x 1.5 + 50).
    view->updateRect(Rect(100, 50, 720, 528));
    // 720 / 480 is exactly 1.5 as a float, so plain equality holds.
    ASSERT_EQ(view->getDrawingState().scaleX, 1.5f);
    update();
    EXPECT_EQ(corner(widget), "484,338");
}

TEST_F(MapAttachedWidgets, NothingMovesAWidgetWithoutAPlaceOrWhoseOwnerIsGone)
{
    auto creature = std::make_shared<PosedCreature>();
    creature->placeAt(kCamera);
    const auto forgotten = attachedTo(creature);
    const auto nowhere = attachedTo(std::make_shared<PosedCreature>());
    // The tile is the camera's own square, so a move would put this widget at 224,160; a corner
    // still at 0,0 shows that the update passed it over.
    const auto destroyed = attachedTo(g_map.getOrCreateTile(kCamera));
    destroyed->destroy();
    creature.reset();
    update();
    EXPECT_EQ(corner(forgotten), "0,0");
    EXPECT_EQ(corner(nowhere), "0,0");
    EXPECT_EQ(corner(destroyed), "0,0");
}

TEST_F(MapAttachedWidgets, AWidgetWhoseCornerStaysIsLeftAlone)
{
    const auto widget = attachedTo(g_map.getOrCreateTile(kCamera));
    widget->setLayout(std::make_shared<UIAnchorLayout>(widget));
    update();
    ASSERT_EQ(corner(widget), "224,160");
    EXPECT_TRUE(widget->getLayout()->isUpdateDisabled()) << "a move holds the layout until the dispatcher's pass";
    // The pump lets the dispatcher release the layout. Without it the hold from the first move
    // would remain, and the check after the second update could not tell whether the widget was
    // moved again.
    pump();
    ASSERT_FALSE(widget->getLayout()->isUpdateDisabled());
    update();
    EXPECT_FALSE(widget->getLayout()->isUpdateDisabled()) << "no move, no hold";
    EXPECT_EQ(corner(widget), "224,160");
}
