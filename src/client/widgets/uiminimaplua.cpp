/*
 * Makes the minimap widget and its map anchor layout known to the script engine. Each class is
 * registered together with its base class; the widget also gets a create function and its member
 * functions, while the layout gets no functions of its own.
 */
#include "client/widgets/uiminimaplua.h"

#include "client/game/luavaluecasts_game.h"
#include "client/widgets/uimapanchorlayout.h"
#include "client/widgets/uiminimap.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luaengine/luavaluecasts.h"

void registerMinimapWidgetLuaFunctions()
{
    g_lua.registerClass<UIMinimap, UIWidget>();
    // Scripts receive a shared pointer, so the new widget has an owner from the start.
    g_lua.bindStaticFunction<UIMinimap>("create", [] { return std::make_shared<UIMinimap>(); });
    // Fixes the class to UIMinimap, and the generic parameter takes member functions of differing
    // signatures.
    const auto bind = [](std::string_view name, auto function) { g_lua.bindMemberFunction<UIMinimap>(name, function); };
    bind("zoomIn", &UIMinimap::zoomIn);
    bind("zoomOut", &UIMinimap::zoomOut);
    bind("setZoom", &UIMinimap::setZoom);
    // Scripts set the lower zoom bound under this exact spelling, which matches the method's name.
    bind("setMixZoom", &UIMinimap::setMixZoom);
    bind("setMaxZoom", &UIMinimap::setMaxZoom);
    bind("setCameraPosition", &UIMinimap::setCameraPosition);
    bind("setFloorSeparatorOpacity", &UIMinimap::setFloorSeparatorOpacity);
    bind("getFloorSeparatorOpacity", &UIMinimap::getFloorSeparatorOpacity);
    bind("setSatelliteMode", &UIMinimap::setSatelliteMode);
    bind("isSatelliteMode", &UIMinimap::isSatelliteMode);
    bind("setUseStaticMinimap", &UIMinimap::setUseStaticMinimap);
    bind("isUsingStaticMinimap", &UIMinimap::isUsingStaticMinimap);
    bind("floorUp", &UIMinimap::floorUp);
    bind("floorDown", &UIMinimap::floorDown);
    bind("getTilePoint", &UIMinimap::getTilePoint);
    bind("getTilePosition", &UIMinimap::getTilePosition);
    bind("getTileRect", &UIMinimap::getTileRect);
    bind("getCameraPosition", &UIMinimap::getCameraPosition);
    bind("getMinZoom", &UIMinimap::getMinZoom);
    bind("getMaxZoom", &UIMinimap::getMaxZoom);
    bind("getZoom", &UIMinimap::getZoom);
    bind("getScale", &UIMinimap::getScale);
    bind("setScale", &UIMinimap::setScale);
    bind("anchorPosition", &UIMinimap::anchorPosition);
    bind("fillPosition", &UIMinimap::fillPosition);
    bind("centerInPosition", &UIMinimap::centerInPosition);
}

void registerMapAnchorLayoutLuaFunctions()
{
    // Registered with its base so that the layout a minimap returns has a script class.
    g_lua.registerClass<UIMapAnchorLayout, UIAnchorLayout>();
}
