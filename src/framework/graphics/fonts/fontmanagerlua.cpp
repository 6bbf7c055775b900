/*
 * Gives Lua scripts the font registry as the singleton `g_fonts`, registered first and then bound,
 * member by member, to the global instance; stroked TrueType import has no binding here.
 */
#include "framework/graphics/fonts/fontmanager.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"

void registerFontManagerLuaFunctions()
{
    g_lua.registerSingleton("g_fonts");
    g_lua.bindSingletonMember("g_fonts", "clearFonts", &FontManager::clearFonts, &g_fonts);
    g_lua.bindSingletonMember("g_fonts", "importFont", &FontManager::importFont, &g_fonts);
    g_lua.bindSingletonMember("g_fonts", "importFontWithSize", &FontManager::importFontWithSize, &g_fonts);
    g_lua.bindSingletonMember("g_fonts", "fontExists", &FontManager::fontExists, &g_fonts);
}
