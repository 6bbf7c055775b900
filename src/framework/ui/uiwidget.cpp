#include "framework/ui/uiwidget.h"

#include "framework/core/logger.h"
#include "framework/html/htmlnode.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/stats/stats.h"
#include "framework/ui/layouts/uilayout.h"
#include "framework/ui/uimanager.h"

#include <array>
#include <atomic>
#include <string_view>
#include <vector>

namespace {
std::atomic<uint32_t> g_widgetCounter{0};

// Script libraries whose helpers create widgets on behalf of their caller.
bool isLibrarySource(std::string_view source)
{
    constexpr std::array<std::string_view, 4> libraries = {"corelib", "gamelib", "game_helper/functions/ui", "[C]"};
    for (const auto library : libraries)
        if (source.find(library) != std::string_view::npos) return true;
    return false;
}

// The script location that created the widget: the first caller outside the script libraries, up to level 7.
std::string creatorSource()
{
    if (!g_lua.hasState()) return {};
    std::string source = g_lua.getSource(2);
    for (int level = 3; level <= 7 && isLibrarySource(source); ++level) {
        std::string next = g_lua.getSource(level);
        if (next.size() < 4) break;
        source = std::move(next);
    }
    return source;
}
} // namespace

UIWidget::UIWidget()
{
    m_clickTimer.restart();
    m_clickTimer.stop();
    m_source = creatorSource();
    for (HtmlSize* offset :
         {&m_positionOffsets.top, &m_positionOffsets.right, &m_positionOffsets.bottom, &m_positionOffsets.left})
        offset->unit = SizeUnit::Auto;
    m_borderColor = {Color::black, Color::black, Color::black, Color::black};
    // Being styled, attached and laid out tries about ten event names: room for them at once saves the field
    // cache's growth steps. Room for 14 keeps the table under 1 KiB; a larger request makes glibc merge every
    // small chunk freed so far before it serves it, a tenth of the time of making a widget.
    m_luaFieldCache.reserve(14);
    initText();
    m_id = "widget" + std::to_string(++g_widgetCounter);
    g_stats.addWidget(this);
}

UIWidget::~UIWidget()
{
    g_stats.removeWidget(this);
}

void UIWidget::destroy()
{
    if (isDestroyed()) g_logger.warning("attempt to destroy widget '{}' ({}) two times", m_id, m_source);
    const UIWidgetPtr keepAlive = self();
    setProperty(PropDestroyed, true);
    if (m_parent) m_parent->removeChild(keepAlive);
    internalDestroy();
}

void UIWidget::internalDestroy()
{
    // A widget with the children it holds at the start of its own teardown, and how many of them have had
    // theirs: a depth-first walk, each widget begun before its children and finished after the last of them.
    struct Pending
    {
        UIWidgetPtr widget;
        UIWidgetList children;
        size_t next = 0;
    };
    beginTeardown();
    std::vector<Pending> pending;
    pending.push_back({self(), m_children});
    while (!pending.empty()) {
        Pending& top = pending.back();
        if (top.next < top.children.size()) {
            const UIWidgetPtr child = top.children[top.next++];
            child->beginTeardown();
            pending.push_back({child, child->m_children});
            continue;
        }
        // Popped only once finished: the children it held stay alive through its callbacks, as its own
        // pointer does.
        top.widget->finishTeardown();
        pending.pop_back();
    }
}

void UIWidget::beginTeardown()
{
    setProperty(PropDestroyed, true);
    setProperty(PropVisible | PropEnabled, false);
    m_focusedChild = nullptr;
    if (m_layout) {
        m_layout->setParent(nullptr);
        m_layout = nullptr;
    }
    m_parent = nullptr;
    m_lockedChildren.clear();
    m_childrenById.clear();
}

void UIWidget::finishTeardown()
{
    const UIWidgetPtr keepAlive = self();
    m_children.clear();

    auto callbacks = std::exchange(m_onDestroyCallbacks, {});
    for (auto& [name, callback] : callbacks)
        callback();

    callLuaField("onDestroy");
    releaseLuaFieldsTable();
    g_ui.onWidgetDestroy(keepAlive);

    if (m_htmlNode) {
        m_htmlNode->detach();
        if (m_htmlNode->getWidget().get() == this) m_htmlNode->setWidget(nullptr);
        m_htmlNode = nullptr;
    }
}

void UIWidget::addOnDestroyCallback(const std::string& name, std::function<void()> callback)
{
    m_onDestroyCallbacks.try_emplace(name, std::move(callback));
}

void UIWidget::removeOnDestroyCallback(const std::string& name)
{
    if (isDestroyed()) return;
    m_onDestroyCallbacks.erase(name);
}
