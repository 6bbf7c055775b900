#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>

class UIWidget;

// Diagnostic figures for scripts (`g_stats`): the live widgets and the counts of constructed and destroyed
// widgets, textures, things and creatures, which those objects report from any thread that builds or frees
// them.
class Stats
{
public:
    void addWidget(UIWidget* widget);
    void removeWidget(UIWidget* widget);

    void addTexture() { ++m_texturesCreated; }
    void removeTexture() { ++m_texturesDestroyed; }
    void addThing() { ++m_thingsCreated; }
    void removeThing() { ++m_thingsDestroyed; }
    void addCreature() { ++m_creaturesCreated; }
    void removeCreature() { ++m_creaturesDestroyed; }

private:
    std::set<UIWidget*> m_widgets;
    int32_t m_widgetsCreated{0};
    int32_t m_widgetsDestroyed{0};
    std::atomic<int32_t> m_texturesCreated{0};
    std::atomic<int32_t> m_texturesDestroyed{0};
    std::atomic<int32_t> m_thingsCreated{0};
    std::atomic<int32_t> m_thingsDestroyed{0};
    std::atomic<int32_t> m_creaturesCreated{0};
    std::atomic<int32_t> m_creaturesDestroyed{0};
    std::mutex m_mutex;
};

extern Stats g_stats;
