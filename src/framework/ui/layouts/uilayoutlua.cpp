/*
 * Makes the layout classes available to scripts. Each base is registered before the classes that
 * name it, and the concrete layouts add a static create that builds a shared object around the
 * given parent. The bound calls lead to the same setters that styles use, so a script's change to
 * a box or grid setting asks for a pass straight away.
 */
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"
#include "framework/ui/layouts/uianchorlayout.h"
#include "framework/ui/layouts/uigridlayout.h"
#include "framework/ui/layouts/uihorizontallayout.h"
#include "framework/ui/layouts/uiverticallayout.h"
#include "framework/ui/uiwidget.h"

// The script API of the layouts in their registration order. A layout made by `create` is not attached: the
// script passes it to the widget's setLayout.
void registerUILayoutLuaFunctions()
{
    g_lua.registerClass<UILayout>();
    g_lua.bindMemberFunction<UILayout>("update", &UILayout::update);
    g_lua.bindMemberFunction<UILayout>("updateLater", &UILayout::updateLater);
    // These three are virtual, so a call through the base pointer reaches the override of the
    // actual layout. For box and grid layouts, addWidget and removeWidget only ask for a pass;
    // they do not change the parent's children.
    g_lua.bindMemberFunction<UILayout>("applyStyle", &UILayout::applyStyle);
    g_lua.bindMemberFunction<UILayout>("addWidget", &UILayout::addWidget);
    g_lua.bindMemberFunction<UILayout>("removeWidget", &UILayout::removeWidget);
    // Calls are counted: two disables need two enables. Requests made in between are lost, so a
    // script that wants a pass after its batch of changes calls update itself.
    g_lua.bindMemberFunction<UILayout>("disableUpdates", &UILayout::disableUpdates);
    g_lua.bindMemberFunction<UILayout>("enableUpdates", &UILayout::enableUpdates);
    // Only stores the new parent; no pass follows.
    g_lua.bindMemberFunction<UILayout>("setParent", &UILayout::setParent);
    g_lua.bindMemberFunction<UILayout>("getParentWidget", &UILayout::getParentWidget);
    g_lua.bindMemberFunction<UILayout>("isUpdateDisabled", &UILayout::isUpdateDisabled);
    g_lua.bindMemberFunction<UILayout>("isUpdating", &UILayout::isUpdating);
    g_lua.bindMemberFunction<UILayout>("isUIAnchorLayout", &UILayout::isUIAnchorLayout);
    // A horizontal layout answers true here as well as to its own query, since it inherits the
    // box's override.
    g_lua.bindMemberFunction<UILayout>("isUIBoxLayout", &UILayout::isUIBoxLayout);
    g_lua.bindMemberFunction<UILayout>("isUIHorizontalLayout", &UILayout::isUIHorizontalLayout);
    g_lua.bindMemberFunction<UILayout>("isUIVerticalLayout", &UILayout::isUIVerticalLayout);
    g_lua.bindMemberFunction<UILayout>("isUIGridLayout", &UILayout::isUIGridLayout);

    g_lua.registerClass<UIBoxLayout, UILayout>();
    g_lua.bindMemberFunction<UIBoxLayout>("setSpacing", &UIBoxLayout::setSpacing);
    // The parent's new size arrives with a deferred event, so a script that reads it right after
    // this call may still see the old one.
    g_lua.bindMemberFunction<UIBoxLayout>("setFitChildren", &UIBoxLayout::setFitChildren);

    g_lua.registerClass<UIVerticalLayout, UIBoxLayout>();
    // The constructor stores the parent and runs no pass.
    g_lua.bindStaticFunction<UIVerticalLayout>(
        "create", [](const UIWidgetPtr& parent) { return std::make_shared<UIVerticalLayout>(parent); });
    g_lua.bindMemberFunction<UIVerticalLayout>("setAlignBottom", &UIVerticalLayout::setAlignBottom);
    g_lua.bindMemberFunction<UIVerticalLayout>("isAlignBottom", &UIVerticalLayout::isAlignBottom);

    g_lua.registerClass<UIHorizontalLayout, UIBoxLayout>();
    g_lua.bindStaticFunction<UIHorizontalLayout>(
        "create", [](const UIWidgetPtr& parent) { return std::make_shared<UIHorizontalLayout>(parent); });
    g_lua.bindMemberFunction<UIHorizontalLayout>("setAlignRight", &UIHorizontalLayout::setAlignRight);

    g_lua.registerClass<UIGridLayout, UILayout>();
    g_lua.bindStaticFunction<UIGridLayout>(
        "create", [](const UIWidgetPtr& parent) { return std::make_shared<UIGridLayout>(parent); });
    g_lua.bindMemberFunction<UIGridLayout>("setCellSize", &UIGridLayout::setCellSize);
    g_lua.bindMemberFunction<UIGridLayout>("setCellWidth", &UIGridLayout::setCellWidth);
    g_lua.bindMemberFunction<UIGridLayout>("setCellHeight", &UIGridLayout::setCellHeight);
    g_lua.bindMemberFunction<UIGridLayout>("setCellSpacing", &UIGridLayout::setCellSpacing);
    // While flow is on, a pass may replace the column and line counts that a script has set.
    // Turning it off keeps the last derived counts, and the line count then acts as a limit until
    // it is set anew.
    g_lua.bindMemberFunction<UIGridLayout>("setFlow", &UIGridLayout::setFlow);
    g_lua.bindMemberFunction<UIGridLayout>("setNumColumns", &UIGridLayout::setNumColumns);
    g_lua.bindMemberFunction<UIGridLayout>("setNumLines", &UIGridLayout::setNumLines);
    g_lua.bindMemberFunction<UIGridLayout>("getNumColumns", &UIGridLayout::getNumColumns);
    g_lua.bindMemberFunction<UIGridLayout>("getNumLines", &UIGridLayout::getNumLines);
    g_lua.bindMemberFunction<UIGridLayout>("getCellSize", &UIGridLayout::getCellSize);
    g_lua.bindMemberFunction<UIGridLayout>("getCellSpacing", &UIGridLayout::getCellSpacing);
    // The pointer names the base class, yet the virtual call still answers true for a grid.
    g_lua.bindMemberFunction<UIGridLayout>("isUIGridLayout", &UILayout::isUIGridLayout);

    // Placing an anchored widget first places the one it hooks to if that is not up to date; a
    // chain leading back to a widget still being placed is logged and not followed.
    g_lua.registerClass<UIAnchorLayout, UILayout>();
    g_lua.bindStaticFunction<UIAnchorLayout>(
        "create", [](const UIWidgetPtr& parent) { return std::make_shared<UIAnchorLayout>(parent); });
    g_lua.bindMemberFunction<UIAnchorLayout>("removeAnchors", &UIAnchorLayout::removeAnchors);
    g_lua.bindMemberFunction<UIAnchorLayout>("centerIn", &UIAnchorLayout::centerIn);
    g_lua.bindMemberFunction<UIAnchorLayout>("fill", &UIAnchorLayout::fill);
}
