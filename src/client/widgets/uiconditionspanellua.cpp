/*
 * Registers UIConditionsPanel with Lua as a kind of UIWidget and adds a create function that
 * returns a shared pointer.
 */
#include "client/widgets/uiconditionspanellua.h"

#include "client/widgets/uiconditionspanel.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"

void registerConditionsPanelLuaFunctions()
{
    g_lua.registerClass<UIConditionsPanel, UIWidget>();
    g_lua.bindStaticFunction<UIConditionsPanel>("create", [] { return std::make_shared<UIConditionsPanel>(); });
}
