/*
 * Exposes the graph widget to Lua as the class UIGraph, derived from UIWidget. A script makes a
 * graph with create and then calls the bound methods on it; each of those forwards to the C++
 * member of the same name.
 */
#include "client/widgets/uigraphlua.h"

#include "client/widgets/uigraph.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luaengine/luavaluecasts.h"

void registerGraphLuaFunctions()
{
    g_lua.registerClass<UIGraph, UIWidget>();
    // The lambda keeps no pointer of its own, so the graph lives only as long as whoever receives
    // it holds on to it.
    g_lua.bindStaticFunction<UIGraph>("create", [] { return std::make_shared<UIGraph>(); });
    // Passing a plain member address works only while the method has no overloads; a second
    // createGraph, say, would make its address ambiguous here.
    g_lua.bindMemberFunction<UIGraph>("clear", &UIGraph::clear);
    g_lua.bindMemberFunction<UIGraph>("createGraph", &UIGraph::createGraph);
    g_lua.bindMemberFunction<UIGraph>("getGraphsCount", &UIGraph::getGraphsCount);
    g_lua.bindMemberFunction<UIGraph>("addValue", &UIGraph::addValue);
    g_lua.bindMemberFunction<UIGraph>("setCapacity", &UIGraph::setCapacity);
    g_lua.bindMemberFunction<UIGraph>("setTitle", &UIGraph::setTitle);
    g_lua.bindMemberFunction<UIGraph>("setShowLabels", &UIGraph::setShowLabels);
    g_lua.bindMemberFunction<UIGraph>("setShowInfo", &UIGraph::setShowInfo);
    g_lua.bindMemberFunction<UIGraph>("setLineWidth", &UIGraph::setLineWidth);
    g_lua.bindMemberFunction<UIGraph>("setLineColor", &UIGraph::setLineColor);
    g_lua.bindMemberFunction<UIGraph>("setInfoText", &UIGraph::setInfoText);
    g_lua.bindMemberFunction<UIGraph>("setInfoLineColor", &UIGraph::setInfoLineColor);
    g_lua.bindMemberFunction<UIGraph>("setTextBackground", &UIGraph::setTextBackground);
    g_lua.bindMemberFunction<UIGraph>("setGraphVisible", &UIGraph::setGraphVisible);
}
