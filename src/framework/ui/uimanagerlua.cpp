/*
 * Publishes g_ui to scripts: the singleton's name is registered first, then the members are bound
 * to the one global manager, so scripts and C++ share the same widget tree, input state and style
 * registry.
 */
#include "framework/core/markup/mwmlnode.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"
#include "framework/ui/uimanager.h"
#include "framework/ui/uiwidget.h"

// The script API of g_ui in its registration order.
void registerUIManagerLuaFunctions()
{
    g_lua.registerSingleton("g_ui");
    // Styles built from declarations must be imported again after this, while plain "UI" class
    // styles come back on their next lookup.
    g_lua.bindSingletonMember("g_ui", "clearStyles", &UIManager::clearStyles, &g_ui);
    g_lua.bindSingletonMember("g_ui", "importStyle", &UIManager::importStyle, &g_ui);
    // A lookup can add to the registry, since getStyle creates a missing "UI" class style; the two
    // calls below go through it too.
    g_lua.bindSingletonMember("g_ui", "getStyle", &UIManager::getStyle, &g_ui);
    g_lua.bindSingletonMember("g_ui", "getStyleName", &UIManager::getStyleName, &g_ui);
    g_lua.bindSingletonMember("g_ui", "getStyleClass", &UIManager::getStyleClass, &g_ui);
    g_lua.bindSingletonMember("g_ui", "loadUI", &UIManager::loadUI, &g_ui);
    g_lua.bindSingletonMember("g_ui", "loadUIFromString", &UIManager::loadUIFromString, &g_ui);
    // Same as loadUI with the root as the parent.
    g_lua.bindSingletonMember("g_ui", "displayUI", &UIManager::displayUI, &g_ui);
    g_lua.bindSingletonMember("g_ui", "createWidget", &UIManager::createWidget, &g_ui);
    // Unlike createWidget, which logs a failure and returns an empty widget, this one lets the
    // exception out to its caller.
    g_lua.bindSingletonMember("g_ui", "createWidgetFromMWML", &UIManager::createWidgetFromMWML, &g_ui);
    g_lua.bindSingletonMember("g_ui", "getRootWidget", &UIManager::getRootWidget, &g_ui);
    g_lua.bindSingletonMember("g_ui", "getDraggingWidget", &UIManager::getDraggingWidget, &g_ui);
    g_lua.bindSingletonMember("g_ui", "getPressedWidget", &UIManager::getPressedWidget, &g_ui);
    g_lua.bindSingletonMember("g_ui", "setDebugBoxesDrawing", &UIManager::setDebugBoxesDrawing, &g_ui);
    g_lua.bindSingletonMember("g_ui", "isDrawingDebugBoxes", &UIManager::isDrawingDebugBoxes, &g_ui);
    g_lua.bindSingletonMember("g_ui", "isMouseGrabbed", &UIManager::isMouseGrabbed, &g_ui);
    g_lua.bindSingletonMember("g_ui", "isKeyboardGrabbed", &UIManager::isKeyboardGrabbed, &g_ui);
}
