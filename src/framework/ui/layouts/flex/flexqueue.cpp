/*
 * Keeps the bookkeeping that lets flex passes nest on one thread. Entering a level raises the
 * depth, which selects that level's queue and lists; leaving it flushes the queue, clears the
 * container's flag and lowers the depth. Widgets queued in between have the content-dependent
 * sizes below them marked for measuring. The record of finished containers spans all levels and is
 * dropped with the outermost one.
 */
#include "framework/ui/layouts/flex/flexqueue.h"

#include "framework/ui/uiwidget.h"

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {
struct FlexLevelQueue
{
    std::vector<UIWidgetPtr> widgets;
    absl::flat_hash_set<const UIWidget*> members;
};

struct FlexThreadState
{
    int32_t depth{0};
    std::array<FlexLevelQueue, kMaxFlexNesting> levels;
    std::array<FlexPassLists, kMaxFlexNesting> passLists;
    // The container is held so that no new widget takes its address while the pass runs.
    absl::flat_hash_map<const UIWidget*, std::pair<UIWidgetPtr, Rect>> laidOut;
    bool depthWarned{false};
};

thread_local FlexThreadState t_flex;

FlexLevelQueue* currentLevel()
{
    if (t_flex.depth < 1 || t_flex.depth > kMaxFlexNesting) return nullptr;
    // Depth counts from 1 and the array from 0: depth 1 uses slot 0, depth 32 slot 31.
    return &t_flex.levels[static_cast<size_t>(t_flex.depth - 1)];
}

bool isDescendantOf(const UIWidget& widget, const UIWidget& ancestor)
{
    for (const UIWidget* parent = widget.getParent().get(); parent; parent = parent->getParent().get())
        if (parent == &ancestor) return true;
    return false;
}

bool sizesWithContent(SizeUnit unit)
{
    return unit == SizeUnit::Auto || unit == SizeUnit::FitContent || unit == SizeUnit::Percent;
}
} // namespace

void queueFlexLayout(const UIWidgetPtr& widget)
{
    FlexLevelQueue* level = currentLevel();
    if (!widget || widget->isDestroyed() || !level) return;
    // The walk starts at the widget itself, so this catches duplicates as well as queued
    // ancestors.
    for (const UIWidget* w = widget.get(); w; w = w->getParent().get())
        if (level->members.contains(w)) return;

    // A new widget takes over its queued descendants: with B queued, adding its parent A drops B
    // and keeps A alone. Destroyed entries go too.
    std::erase_if(level->widgets, [&](const UIWidgetPtr& queued) {
        if (!queued->isDestroyed() && !isDescendantOf(*queued, *widget)) return false;
        level->members.erase(queued.get());
        return true;
    });
    level->widgets.push_back(widget);
    level->members.insert(widget.get());
}

void flushFlexLayoutQueue()
{
    FlexLevelQueue* level = currentLevel();
    if (!level) return;
    // The invalidation queues nothing, so the queue can be walked in place and keep its storage.
    for (const auto& widget : level->widgets)
        if (level->members.contains(widget.get()) && !widget->isDestroyed()) invalidateAutoSizes(widget);
    level->widgets.clear();
    level->members.clear();
}

void invalidateAutoSizes(const UIWidgetPtr& widget)
{
    for (const auto& child : widget->getChildren()) {
        // Skips the whole subtree, not just the child.
        if (child->isDestroyed() || child->getDisplay() == DisplayNone) continue;
        for (const bool isWidth : {true, false}) {
            HtmlSize size = isWidth ? child->getCssWidth() : child->getCssHeight();
            // Fixed sizes keep their record, but the descent goes on below them.
            if (!sizesWithContent(size.unit)) continue;
            size.needsResolve = true;
            size.resolved = 0;
            child->setCssSizeRecord(isWidth, size);
        }
        invalidateAutoSizes(child);
    }
}

int32_t flexNestingDepth()
{
    return t_flex.depth;
}

FlexNestingLevel::FlexNestingLevel(UIWidget& container) : m_container(container)
{
    m_container.setInFlexLayout(true);
    ++t_flex.depth;
}

FlexNestingLevel::~FlexNestingLevel()
{
    // Flushed before the depth drops, since the current depth decides which queue is emptied.
    flushFlexLayoutQueue();
    m_container.setInFlexLayout(false);
    if (--t_flex.depth == 0) {
        t_flex.laidOut.clear();
        t_flex.depthWarned = false;
    }
}

std::optional<Rect> rememberedFlexLayout(const UIWidget& container)
{
    // Outside any pass nothing is remembered, so an outermost container gets a full run.
    if (t_flex.depth == 0) return std::nullopt;
    const auto it = t_flex.laidOut.find(&container);
    if (it == t_flex.laidOut.end()) return std::nullopt;
    return it->second.second;
}

void rememberFlexLayout(const UIWidgetPtr& container)
{
    if (t_flex.depth > 0) t_flex.laidOut[container.get()] = {container, container->getRect()};
}

FlexPassLists& currentFlexPassLists()
{
    // `at` throws when called at depth 0, where the index would wrap to a huge value.
    return t_flex.passLists.at(static_cast<size_t>(t_flex.depth - 1));
}

bool takeFlexDepthWarning()
{
    // The exchange returns the old flag: false on the first call, which gives true, and true from
    // then on.
    return !std::exchange(t_flex.depthWarned, true);
}
