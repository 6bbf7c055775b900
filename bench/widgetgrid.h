#pragma once

#include "framework/geometry/rect.h"

// The interface tree of the UI benchmarks: a root with 50 panels of 99 children each, 5,000 widgets. A panel
// is a 10 x 10 grid of cells, the panels a 10 x 5 grid of panels.
namespace widgetgrid {

constexpr int kPanels = 50;
constexpr int kChildrenPerPanel = 99;
constexpr int kChildSize = 10;
constexpr int kWidgets = kPanels * (kChildrenPerPanel + 1);

inline Rect panelRect(int panel)
{
    return {(panel % 10) * 100, (panel / 10) * 100, 100, 100};
}

inline Rect childRect(int panel, int child)
{
    const Rect area = panelRect(panel);
    return {area.x1 + (child % 10) * kChildSize, area.y1 + (child / 10) * kChildSize, kChildSize, kChildSize};
}

} // namespace widgetgrid
