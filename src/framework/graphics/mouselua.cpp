/*
 * Makes the cursor functions callable from Lua scripts under the name g_mouse. Each binding passes
 * the address of the one global object, so scripts and C++ code share the same names and the same
 * stack: a cursor pushed by a script stays there until something pops it.
 */
#include "framework/graphics/mouse.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"

void registerMouseLuaFunctions()
{
    g_lua.registerSingleton("g_mouse");
    g_lua.bindSingletonMember("g_mouse", "loadCursors", &Mouse::loadCursors, &g_mouse);
    g_lua.bindSingletonMember("g_mouse", "addCursor", &Mouse::addCursor, &g_mouse);
    g_lua.bindSingletonMember("g_mouse", "pushCursor", &Mouse::pushCursor, &g_mouse);
    g_lua.bindSingletonMember("g_mouse", "popCursor", &Mouse::popCursor, &g_mouse);
    g_lua.bindSingletonMember("g_mouse", "isCursorChanged", &Mouse::isCursorChanged, &g_mouse);
    g_lua.bindSingletonMember("g_mouse", "setUseNativeCursor", &Mouse::setUseNativeCursor, &g_mouse);
    g_lua.bindSingletonMember("g_mouse", "isUsingNativeCursor", &Mouse::isUsingNativeCursor, &g_mouse);
    g_lua.bindSingletonMember("g_mouse", "isPressed", &Mouse::isPressed, &g_mouse);
    g_lua.bindSingletonMember("g_mouse", "getCursorId", &Mouse::getCursorId, &g_mouse);
}
