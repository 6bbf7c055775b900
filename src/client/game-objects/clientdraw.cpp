// The client's drawing hooks: the logic loop calls preLoad and draw(MAP) on the logic thread and the other
// pools' draw on pool tasks beside draw(MAP), so the widget cache is read and changed under its lock, each hook
// works on its own reference to the widget, and only the logic thread drops a destroyed widget (its last
// reference may go with it, and the widget's destruction changes the map).
#include "client/game-objects/client.h"
#include "client/game/game.h"
#include "client/map/mapview.h"
#include "client/widgets/uimap.h"
#include "framework/app/eventdispatcher.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "framework/ui/uimanager.h"

namespace {
bool poolCanRefresh(DrawPoolType type)
{
    const DrawPool* pool = g_drawPool.get(type);
    return pool && pool->canRefresh();
}
} // namespace

std::shared_ptr<UIMap> Client::liveMapWidget()
{
    std::shared_ptr<UIMap> widget = getMapWidget();
    if (!widget || !widget->isDestroyed()) return widget;
    {
        const std::lock_guard lock(m_mapWidgetMutex);
        if (m_mapWidget == widget) m_mapWidget.reset();
    }
    // The widget's last reference may go here, on the logic thread, outside the lock.
    return nullptr;
}

std::shared_ptr<UIMap> Client::drawableMapWidget() const
{
    std::shared_ptr<UIMap> widget = getMapWidget();
    return widget && !widget->isDestroyed() ? widget : nullptr;
}

std::shared_ptr<UIMap> Client::findMapWidget()
{
    if (std::shared_ptr<UIMap> cached = liveMapWidget()) return cached;
    const UIWidgetPtr& root = g_ui.getRootWidget();
    if (!root) return nullptr;
    auto found = std::dynamic_pointer_cast<UIMap>(root->recursiveGetChildById(kMapWidgetId));
    if (found) setMapWidget(found);
    return found;
}

void Client::preLoad()
{
    const std::shared_ptr<UIMap> widget = liveMapWidget();
    if (!widget) return;
    widget->updateMapView();
    widget->getMapView()->preLoad();
}

void Client::draw(DrawPoolType type)
{
    if (type == DrawPoolType::FOREGROUND) {
        g_ui.render(type);
        if (!g_game.isOnline()) setMapWidget(nullptr);
        return;
    }
    if (!g_game.isOnline()) {
        setMapWidget(nullptr);
        return;
    }
    const std::shared_ptr<UIMap> widget = type == DrawPoolType::MAP ? findMapWidget() : drawableMapWidget();
    if (!widget) return;
    if (type == DrawPoolType::FOREGROUND_MAP) {
        // The texts move and expire here, just before the pool that draws them.
        g_textDispatcher.poll();
        widget->draw(DrawPoolType::CREATURE_INFORMATION);
    }
    widget->draw(type);
}

bool Client::canDraw(DrawPoolType type) const
{
    switch (type) {
    case DrawPoolType::MAP:
        return g_game.isOnline();
    case DrawPoolType::CREATURE_INFORMATION:
    case DrawPoolType::FOREGROUND_MAP:
        return g_game.isOnline() && poolCanRefresh(type);
    case DrawPoolType::LIGHT: {
        if (!g_game.isOnline()) return false;
        const std::shared_ptr<UIMap> widget = getMapWidget();
        return widget && widget->getMapView()->isDrawingLights();
    }
    case DrawPoolType::FOREGROUND:
        return poolCanRefresh(type);
    default:
        return false;
    }
}
