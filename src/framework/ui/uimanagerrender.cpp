/*
 * Draws the widget tree into the foreground pool and supplies the recorder that widgets draw
 * through by default.
 */
#include "framework/graphics/graphics.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "framework/stats/profiler.h"
#include "framework/ui/pooldrawrecorder.h"
#include "framework/ui/uimanager.h"
#include "framework/ui/uiwidget.h"

UIDrawRecorder& UIManager::poolDrawRecorder()
{
    // Built on the first call, so the manager's own initializer can take its address whatever the
    // order of static construction.
    static PoolDrawRecorder recorder;
    return recorder;
}

void UIManager::repaintInterfacePool()
{
    g_drawPool.repaint(DrawPoolType::FOREGROUND);
}

void UIManager::setDrawRecorder(UIDrawRecorder* recorder)
{
    m_drawRecorder = recorder ? recorder : &poolDrawRecorder();
}

void UIManager::render(DrawPoolType type)
{
    // Without a root, before init, there is nothing to draw.
    if (type != DrawPoolType::FOREGROUND || !m_rootWidget) return;
    const ProfileScope profile(Profiler::UITraversal);
    const Size viewport = g_graphics.getViewportSize();
    g_drawPool.preDraw(
        DrawPoolType::FOREGROUND, [this] { m_rootWidget->draw(m_rootWidget->getRect(), DrawPoolType::FOREGROUND); }, {},
        Rect(0, 0, viewport.width(), viewport.height()), Rect(), Color::alpha);
}
