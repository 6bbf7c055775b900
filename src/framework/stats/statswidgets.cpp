/*
 * Reports on the widgets and other counted objects. getWidgetsInfo first walks the UI tree from
 * the root, noting each widget it reaches, then goes through the registered widgets under the lock
 * and groups them by source. A registered widget that the walk did not reach counts as unused. The
 * text is put together last: object counts, large branches, all sources, then the unused ones.
 */
#include "framework/stats/stats.h"
#include "framework/ui/uimanager.h"
#include "framework/ui/uiwidget.h"

#include <algorithm>
#include <fmt/format.h>
#include <map>
#include <unordered_set>
#include <vector>

namespace {
// Branches with fewer descendants are left out of the tree listing.
constexpr int kMinBranchSize = 50;
// Sources that made this many widgets or fewer are left out of the list of all sources.
constexpr int kMinWidgetsPerSource = 20;

// A widget of the UI tree with the number of its descendants.
struct ActiveNode
{
    UIWidgetPtr widget;
    int count{0};
    std::vector<ActiveNode> children;
};

// Copies the tree below a widget depth first and adds the address of each widget to visited, which
// getWidgetsInfo later uses to tell widgets in the tree from unused ones.
ActiveNode buildActiveTree(const UIWidgetPtr& widget, std::unordered_set<const UIWidget*>& visited)
{
    ActiveNode node{widget, 0, {}};
    visited.insert(widget.get());
    for (const UIWidgetPtr& child : widget->getChildren()) {
        node.children.push_back(buildActiveTree(child, visited));
        // The child itself plus its descendants: a child with 3 descendants adds 4.
        node.count += 1 + node.children.back().count;
    }
    return node;
}

void listActiveTree(const ActiveNode& node, int depth, int limit, std::string& report)
{
    // A child always has fewer descendants than its parent, so stopping at a small branch hides no
    // large one beneath it. The root has depth 0, so a limit of 0 lists nothing.
    if (node.count < kMinBranchSize || depth >= limit) return;
    // One dash per level shows the nesting, so a grandchild of the root starts with two.
    report += fmt::format("{}{}|{}\n", std::string(static_cast<size_t>(depth), '-'), node.widget->getId(), node.count);
    for (const ActiveNode& child : node.children)
        listActiveTree(child, depth + 1, limit, report);
}

struct SourceTotal
{
    int widgets{0};
    int64_t uses{0};
};
using SourceTotals = std::map<std::string, SourceTotal>;

// Most widgets first; equal counts in reverse alphabetical order. The first line shows whatever the limit.
void listSources(const SourceTotals& totals, int minimum, int limit, std::string& report)
{
    std::vector<std::pair<std::string, SourceTotal>> sources;
    for (const auto& [source, total] : totals)
        if (total.widgets > minimum) sources.emplace_back(source, total);
    std::sort(sources.begin(), sources.end(), [](const auto& a, const auto& b) {
        if (a.second.widgets != b.second.widgets) return a.second.widgets > b.second.widgets;
        return a.first > b.first;
    });
    for (size_t line = 0; line < sources.size(); ++line) {
        if (line > 0 && static_cast<int64_t>(line) >= limit) break;
        report +=
            fmt::format("{}|{}|{}\n", sources[line].first, sources[line].second.widgets, sources[line].second.uses);
    }
}
} // namespace

// The caller must hold m_mutex, because the two widget counters are plain integers; the other
// counters are atomic. This function cannot take the lock itself, as getWidgetsInfo already holds
// it and std::mutex is not recursive.
std::string Stats::objectCounts(bool pretty, int unusedWidgets) const
{
    const auto line = [pretty](const char* label, int32_t created, int32_t destroyed) {
        // The plain layout has no labels, so scripts can tell these lines apart only by their
        // order: textures, creatures, things.
        return pretty ? fmt::format("{}: {} ({}/{})\n", label, created - destroyed, destroyed, created)
                      : fmt::format("{}|{}|{}\n", created - destroyed, destroyed, created);
    };
    const int32_t alive = m_widgetsCreated - m_widgetsDestroyed;
    std::string counts =
        pretty ? fmt::format("Widgets: {} ({}/{}/{})\n", alive, m_widgetsDestroyed, m_widgetsCreated, unusedWidgets)
               : fmt::format("{}|{}|{}|{}\n", alive, m_widgetsDestroyed, m_widgetsCreated, unusedWidgets);
    counts += line("Textures", m_texturesCreated, m_texturesDestroyed);
    counts += line("Creatures", m_creaturesCreated, m_creaturesDestroyed);
    counts += line("Things", m_thingsCreated, m_thingsDestroyed);
    return counts;
}

std::string Stats::getWidgetsInfo(int limit, bool pretty)
{
    // The tree holds a reference to every widget in it, which the use counts below include.
    std::unordered_set<const UIWidget*> visited;
    ActiveNode root;
    // Without a root widget nothing is visited, so every registered widget counts as unused and no
    // branch is listed.
    if (const UIWidgetPtr& rootWidget = g_ui.getRootWidget()) root = buildActiveTree(rootWidget, visited);

    SourceTotals allSources;
    SourceTotals unusedSources;
    int unusedWidgets = 0;
    std::string report;
    {
        std::lock_guard lock(m_mutex);
        for (UIWidget* widget : m_widgets) {
            const int uses = widget->getUseCount();
            SourceTotal& all = allSources[widget->getSource()];
            ++all.widgets;
            all.uses += uses;
            if (visited.contains(widget)) continue;
            SourceTotal& unused = unusedSources[widget->getSource()];
            ++unused.widgets;
            unused.uses += uses;
            ++unusedWidgets;
        }
        // Built after the loop because the first line includes the number of unused widgets, and
        // inside the lock so that the widget counters match the set just read.
        report = objectCounts(pretty, unusedWidgets);
    }

    // "Childerns" is spelled as the scripts that read the report expect it.
    report += "Active widgets (Widget|Childerns)\n";
    if (root.widget) listActiveTree(root, 0, limit, report);
    report += pretty ? "\n\nAll Widgets (Source|Widgets|UseCount)\n\n" : "AllWidgets|Source|Widgets|UseCount\n";
    listSources(allSources, kMinWidgetsPerSource, limit, report);
    report += pretty ? "\n\nUnused Widgets (Source|Widgets|UseCount)\n\n" : "UnusedWidgets|Source|Widgets|UseCount\n";
    listSources(unusedSources, 0, limit, report);
    return report;
}
