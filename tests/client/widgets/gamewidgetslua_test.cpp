/*
 * Checks what the client's registration puts into Lua: which of the watched classes it makes and
 * in which order, and the function names each widget class gets. The test lists the classes in a
 * global table, runs a script that starts recording, registers the client's functions and runs a
 * second script that ends it. The recorded `made` and `names` are then joined into strings and
 * compared.
 */
#include "client/game-objects/client.h"
#include "framework/luaengine/luatesting.h"
#include "framework/luafunctions.h"
#include "support/registrationwatch.h"

#include <gtest/gtest.h>

namespace {

using GameWidgetScriptApi = LuaTest;

// The widget classes come after the tile, each with `create` first and its names in their order.
TEST_F(GameWidgetScriptApi, TheRegistrationBindsTheWidgetNamesInTheirOrder)
{
    // The framework's functions go in before the watch starts, so what is compared below comes
    // from the client's registration.
    registerFrameworkLuaFunctions();
    // The tile is watched only to pin the place of the widget classes after it; its own names are
    // not compared.
    run(R"(
        watched = {Tile = true, UIItem = true, UIEffect = true, UIMissile = true, UICreature = true,
                   UISpellPreview = true}
    )");
    run(kRegistrationWatch);
    Client::registerLuaFunctions();
    run(kRegistrationUnwatch);
    // Joined with spaces, one comparison covers both content and order: a missing, extra or
    // swapped class changes the string.
    EXPECT_EQ(eval("table.concat(made, ' ')"), "Tile UIItem UIEffect UIMissile UICreature UISpellPreview");
    EXPECT_EQ(eval("table.concat(names.UIItem, ' ')"),
              "create setItemId setItemCount setItemSubType setItemVisible setItem setVirtual setShowCount "
              "setShowDuration setShowCharges setDisplayCount clearItem getItemId getItemCount getItemSubType "
              "getItemCountOrSubType getItem isVirtual isItemVisible setFlipDirection getFlipDirection "
              "setMirrorHorizontal setFixedItemSize setTier");
    EXPECT_EQ(eval("table.concat(names.UIEffect, ' ')"),
              "create setEffectId setEffectVisible setEffect setVirtual clearEffect getEffectId getEffect isVirtual "
              "isEffectVisible");
    EXPECT_EQ(eval("table.concat(names.UIMissile, ' ')"),
              "create setMissileId setMissileVisible setMissile setVirtual clearMissile getMissileId getMissile "
              "isVirtual isMissileVisible setDirection getDirection");
    EXPECT_EQ(eval("table.concat(names.UICreature, ' ')"),
              "create setCreature setOutfit setCreatureSize setAutoFit isAutoFit getCreature getCreatureSize "
              "getDirection setDirection setCenter isCentered");
    EXPECT_EQ(eval("table.concat(names.UISpellPreview, ' ')"),
              "create clearAll setGridBounds setPlayerOutfit setPlayerDirection setTargetPosition addEffect "
              "addMissile addObject removeObject");
    // Every widget function of the framework reaches them through their base.
    EXPECT_EQ(eval("UIItem.create().getId ~= nil and UISpellPreview.create().setText ~= nil"), "true");
}

} // namespace
