/*
 * Makes two progress widgets available to Lua through g_lua. Each class is registered with
 * UIWidget as its base, then gets a static create function and its member functions. The quoted
 * names are what scripts call, so a C++ method can be renamed freely while a changed string breaks
 * the scripts that use it.
 */
#include "client/widgets/progresswidgetslua.h"

#include "client/widgets/uiprogressarc.h"
#include "client/widgets/uiprogressrect.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luaengine/luavaluecasts.h"

// Has to run before a script names either class. It only fills g_lua and keeps no state of its
// own.
void registerProgressWidgetsLuaFunctions()
{
    g_lua.registerClass<UIProgressRect, UIWidget>();
    // The lambda gives the binder a plain callable without arguments. It returns a shared pointer,
    // so the widget lives as long as somebody holds one.
    g_lua.bindStaticFunction<UIProgressRect>("create", [] { return std::make_shared<UIProgressRect>(); });
    g_lua.bindMemberFunction<UIProgressRect>("setPercent", &UIProgressRect::setPercent);
    g_lua.bindMemberFunction<UIProgressRect>("getPercent", &UIProgressRect::getPercent);
    g_lua.bindMemberFunction<UIProgressRect>("stop", &UIProgressRect::stop);
    g_lua.bindMemberFunction<UIProgressRect>("setDuration", &UIProgressRect::setDuration);
    g_lua.bindMemberFunction<UIProgressRect>("start", &UIProgressRect::start);
    g_lua.bindMemberFunction<UIProgressRect>("showTime", &UIProgressRect::showTime);
    g_lua.bindMemberFunction<UIProgressRect>("showProgress", &UIProgressRect::showProgress);
    g_lua.bindMemberFunction<UIProgressRect>("getTimeElapsed", &UIProgressRect::getTimeElapsed);
    g_lua.bindMemberFunction<UIProgressRect>("getDuration", &UIProgressRect::getDuration);

    // A sibling of UIProgressRect, not its child, so nothing bound above carries over and the
    // percent functions are bound again. The start, stop and duration functions have no
    // counterpart here.
    g_lua.registerClass<UIProgressArc, UIWidget>();
    g_lua.bindStaticFunction<UIProgressArc>("create", [] { return std::make_shared<UIProgressArc>(); });
    g_lua.bindMemberFunction<UIProgressArc>("setPercent", &UIProgressArc::setPercent);
    g_lua.bindMemberFunction<UIProgressArc>("getPercent", &UIProgressArc::getPercent);
    // From here on the arc gets setters only; a script that needs a colour or an angle later has
    // to remember it itself.
    g_lua.bindMemberFunction<UIProgressArc>("setFillColor", &UIProgressArc::setFillColor);
    g_lua.bindMemberFunction<UIProgressArc>("setTrackColor", &UIProgressArc::setTrackColor);
    g_lua.bindMemberFunction<UIProgressArc>("setThickness", &UIProgressArc::setThickness);
    g_lua.bindMemberFunction<UIProgressArc>("setRadialInset", &UIProgressArc::setRadialInset);
    g_lua.bindMemberFunction<UIProgressArc>("setStartAngle", &UIProgressArc::setStartAngle);
    g_lua.bindMemberFunction<UIProgressArc>("setFullSpan", &UIProgressArc::setFullSpan);
    g_lua.bindMemberFunction<UIProgressArc>("setFillFromEnd", &UIProgressArc::setFillFromEnd);
    g_lua.bindMemberFunction<UIProgressArc>("setArcLayoutSide", &UIProgressArc::setArcLayoutSide);
    g_lua.bindMemberFunction<UIProgressArc>("setArcSlotCount", &UIProgressArc::setArcSlotCount);
    g_lua.bindMemberFunction<UIProgressArc>("setArcFilledSlots", &UIProgressArc::setArcFilledSlots);
    g_lua.bindMemberFunction<UIProgressArc>("setEmptyTrack", &UIProgressArc::setEmptyTrack);
    g_lua.bindMemberFunction<UIProgressArc>("setArcBorder", &UIProgressArc::setArcBorder);
    g_lua.bindMemberFunction<UIProgressArc>("setArcBorderColor", &UIProgressArc::setArcBorderColor);
    g_lua.bindMemberFunction<UIProgressArc>("setArcBorderWidth", &UIProgressArc::setArcBorderWidth);
}
