/*
 * Checks the order in which the client registers its widget classes for scripts, and the method
 * names of the minimap widget, by recording registrations into the Lua tables `made` and `names`.
 */
#include "client/game-objects/client.h"
#include "framework/luaengine/luatesting.h"
#include "framework/luafunctions.h"
#include "support/registrationwatch.h"

#include <gtest/gtest.h>

namespace {

using MinimapWidgetScriptApi = LuaTest;

// The minimap widget between the spell preview and the progress widgets; its layout class after the graph.
TEST_F(MinimapWidgetScriptApi, TheClassesComeInTheirPlacesWithTheirNamesInOrder)
{
    registerFrameworkLuaFunctions();
    // Only the classes listed here are of interest, and the list must exist before the watch
    // starts.
    run(R"(
        watched = {UISpellPreview = true, UIMinimap = true, UIProgressRect = true, UIGraph = true,
                   UIMapAnchorLayout = true}
    )");
    // The watch has to surround the client's registration: started later it would miss classes.
    run(kRegistrationWatch);
    Client::registerLuaFunctions();
    run(kRegistrationUnwatch);
    EXPECT_EQ(eval("table.concat(made, ' ')"), "UISpellPreview UIMinimap UIProgressRect UIGraph UIMapAnchorLayout");
    EXPECT_EQ(eval("table.concat(names.UIMinimap, ' ')"),
              "create zoomIn zoomOut setZoom setMixZoom setMaxZoom setCameraPosition setFloorSeparatorOpacity "
              "getFloorSeparatorOpacity setSatelliteMode isSatelliteMode setUseStaticMinimap isUsingStaticMinimap "
              "floorUp floorDown getTilePoint getTilePosition getTileRect getCameraPosition getMinZoom getMaxZoom "
              "getZoom getScale setScale anchorPosition fillPosition centerInPosition");
    // The layout class registers no methods of its own; either a missing or an empty list is
    // accepted.
    EXPECT_EQ(eval("names.UIMapAnchorLayout == nil or #names.UIMapAnchorLayout == 0"), "true");
    // setText is not among the names above, so it must come from a base class.
    EXPECT_EQ(eval("UIMinimap.create().setText ~= nil"), "true");
}

} // namespace
