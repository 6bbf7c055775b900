/*
 * Checks how the map widget's class is registered for scripts: its place among its neighbours and
 * the names of its functions in order. A Lua watch is switched on around the client's registration
 * and fills the tables made and names, which are then compared as joined strings.
 */
#include "client/game-objects/client.h"
#include "framework/luaengine/luatesting.h"
#include "framework/luafunctions.h"
#include "support/registrationwatch.h"

#include <gtest/gtest.h>

namespace {

using MapWidgetScriptApi = LuaTest;

// The map widget right before the minimap widget, its functions in their order; its getPosition and setShader
// are its own, not the widget's.
TEST_F(MapWidgetScriptApi, TheClassComesBeforeTheMinimapWithItsNamesInOrder)
{
    // Registered before the watch starts, so the framework's own classes don't enter the record;
    // the client's classes build on them.
    registerFrameworkLuaFunctions();
    // The two neighbours are watched as well, because a position can only be seen relative to
    // other classes.
    run("watched = {UISpellPreview = true, UIMap = true, UIMinimap = true}");
    run(kRegistrationWatch);
    Client::registerLuaFunctions();
    run(kRegistrationUnwatch);
    EXPECT_EQ(eval("table.concat(made, ' ')"), "UISpellPreview UIMap UIMinimap");
    EXPECT_EQ(
        eval("table.concat(names.UIMap, ' ')"),
        "create drawSelf movePixels setZoom setFloatZoom getFloatZoom zoomIn zoomOut followCreature "
        "setCameraPosition setMaxZoomIn setMaxZoomOut lockVisibleFloor unlockVisibleFloor setVisibleDimension "
        "setFloorViewMode setDrawNames setDrawHealthBars setDrawLights setLimitVisibleDimension setDrawManaBar "
        "setDrawOwnName setDrawOwnHealthBars setDrawOwnManaBar setDrawOwnHarmonyBar setDrawOwnMarks "
        "setDrawOtherNames setDrawOtherHealthBars setDrawOtherNpcIcons setDrawOtherMarks isDrawingOwnMarks "
        "setKeepAspectRatio setShader getShader getNextShader isSwitchingShader setMinimumAmbientLight "
        "setShadowFloorIntensity setLimitVisibleRange setDrawViewportEdge isDrawingNames isDrawingHealthBars "
        "isDrawingLights isLimitedVisibleDimension isDrawingManaBar isLimitVisibleRangeEnabled "
        "isKeepAspectRatioEnabled isInRange getVisibleDimension getFloorViewMode getFollowingCreature "
        "getCameraPosition getPosition getTile getMaxZoomIn getMaxZoomOut getZoom getMinimumAmbientLight "
        "getSpectators getSightSpectators setCrosshairTexture setDrawHighlightTarget setCursorAnimations "
        "setAntiAliasingMode setFloorFading clearTiles setDrawHarmony");
    EXPECT_EQ(eval("#names.UIMap"), "67") << "create and the 66 member functions";
    // An inherited function would compare equal to UIWidget's, so the inequality shows that the
    // class has its own.
    EXPECT_EQ(eval("UIMap.getPosition ~= UIWidget.getPosition and UIMap.setShader ~= UIWidget.setShader"), "true");
}

} // namespace
