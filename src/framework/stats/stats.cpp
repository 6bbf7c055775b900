#include "framework/stats/stats.h"

Stats g_stats;

void Stats::addWidget(UIWidget* widget)
{
    std::lock_guard lock(m_mutex);
    ++m_widgetsCreated;
    m_widgets.insert(widget);
}

void Stats::removeWidget(UIWidget* widget)
{
    std::lock_guard lock(m_mutex);
    ++m_widgetsDestroyed;
    m_widgets.erase(widget);
}
