#pragma once

#include <cstdint>
#include <mutex>
#include <set>

class UIWidget;

// Diagnostic figures for scripts (`g_stats`): for now the live widgets and the counts of widget
// constructions and destructions, which widgets report from any thread that builds or frees them.
class Stats
{
public:
    void addWidget(UIWidget* widget);
    void removeWidget(UIWidget* widget);

private:
    std::set<UIWidget*> m_widgets;
    int32_t m_widgetsCreated{0};
    int32_t m_widgetsDestroyed{0};
    std::mutex m_mutex;
};

extern Stats g_stats;
