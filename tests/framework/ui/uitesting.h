#pragma once

#include "framework/app/eventdispatcher.h"
#include "framework/core/clock.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luaengine/luavaluecasts.h"
#include "framework/luafunctions.h"
#include "framework/ui/uimanager.h"
#include "framework/ui/uiwidget.h"
#include "support/contains.h"
#include "support/logcapture.h"

#include <fmt/format.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

// A fresh Lua state with the framework's script API, the UI manager with its root, the logic dispatcher and a
// frame clock that moves only when the test says so. Every widget made through `make` is destroyed at the
// end, so that parents and children that hold each other are freed. `Base` is the fixture set up first (a
// work directory, for example).
template <class Base = testing::Test> class UITestOn : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        g_lua.init();
        registerFrameworkLuaFunctions();
        g_dispatcher.init();
        g_clock.set(m_now);
        UIManager::Hooks hooks;
        hooks.mousePosition = [this] { return m_mouse; };
        hooks.repaintInterface = [this] { ++m_repaints; };
        g_ui.setHooks(std::move(hooks));
        g_ui.init();
        run("trail = {}");
    }

    void TearDown() override
    {
        for (const auto& widget : m_made)
            if (!widget->isDestroyed()) widget->destroy();
        m_made.clear();
        g_ui.terminate();
        g_dispatcher.poll();
        g_dispatcher.shutdown();
        g_ui.setHooks({});
        g_ui.clearStyles();
        g_lua.collectGarbage();
        g_lua.terminate();
        g_clock.update();
        Base::TearDown();
    }

    // A widget under `parent` (none: detached) with the given id; a custom id when one is given.
    template <class Widget = UIWidget>
    std::shared_ptr<Widget> make(const UIWidgetPtr& parent = nullptr, const std::string& id = "")
    {
        auto widget = std::make_shared<Widget>();
        if (!id.empty()) widget->setId(id);
        if (parent) parent->addChild(widget);
        m_made.push_back(widget);
        return widget;
    }
    // Children of `parent` with the letters of `ids` as their ids.
    std::vector<UIWidgetPtr> makeChildren(const UIWidgetPtr& parent, std::string_view ids)
    {
        std::vector<UIWidgetPtr> children;
        for (const char id : ids)
            children.push_back(make(parent, std::string(1, id)));
        return children;
    }
    // The letters of the children's ids, in order.
    static std::string idsOf(const UIWidgetList& widgets)
    {
        std::string ids;
        for (const auto& widget : widgets)
            ids += widget ? widget->getId() : "-";
        return ids;
    }

    // Makes the widget visible to scripts as the global `name`.
    static void expose(const std::string& name, const UIWidgetPtr& widget)
    {
        luavalue_push(widget);
        g_lua.setGlobal(name);
    }
    static void run(std::string_view code)
    {
        try {
            g_lua.runBuffer(code, "=test");
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
    static std::string eval(std::string_view expression)
    {
        g_lua.evaluateExpression(fmt::format("tostring({})", expression), "=eval");
        return g_lua.popString();
    }
    // The global `trail`, which the test's scripts append to, joined with spaces; emptied after reading.
    static std::string trail()
    {
        std::string text = eval("table.concat(trail, ' ')");
        run("trail = {}");
        return text;
    }

    // Runs the logic dispatcher once, with the deferred events at its end.
    static void poll() { g_dispatcher.poll(); }
    void advance(int64_t millis)
    {
        m_now += millis * 1000;
        g_clock.set(m_now);
    }

    const UIWidgetPtr& root() const { return g_ui.getRootWidget(); }

    Point m_mouse{-1, -1};
    int m_repaints{0};

private:
    int64_t m_now{1'000'000'000};
    std::vector<UIWidgetPtr> m_made;
};

using UITest = UITestOn<>;
