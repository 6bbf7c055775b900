/*
 * Gives scripts the two saving calls of the sprite sheets, one for a single sprite and one for the
 * whole sheet that holds it, both bound to the one global instance.
 */
#include "client/things/spriteappearanceslua.h"

#include "client/things/spriteappearances.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"

void registerSpriteAppearancesLuaFunctions()
{
    g_lua.registerSingleton("g_spriteAppearances");
    g_lua.bindSingletonMember("g_spriteAppearances", "saveSpriteToFile", &SpriteAppearances::saveSpriteToFile,
                              &g_spriteAppearances);
    g_lua.bindSingletonMember("g_spriteAppearances", "saveSheetToFileBySprite",
                              &SpriteAppearances::saveSheetToFileBySprite, &g_spriteAppearances);
}
