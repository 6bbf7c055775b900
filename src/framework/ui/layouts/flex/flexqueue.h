#pragma once

#include "framework/geometry/rect.h"
#include "framework/ui/declarations.h"
#include "framework/ui/layouts/flex/flexitem.h"

#include <cstdint>
#include <optional>

// The per-thread state of nested flex passes: the nesting depth, one queue of widgets whose automatic sizes
// are to be measured again for each level, and what the running outermost pass has already laid out.

inline constexpr int32_t kMaxFlexNesting = 32;

// Queues the widget at the current level; a widget that is queued, or whose ancestor is, stays once.
void queueFlexLayout(const UIWidgetPtr& widget);
// Marks the automatic sizes below every widget queued at the current level for measuring, then empties it.
void flushFlexLayoutQueue();
// Every live, displayed descendant's automatic and percentage CSS sizes are to be measured again.
void invalidateAutoSizes(const UIWidgetPtr& widget);

// The nesting level of the running pass, 0 outside any.
int32_t flexNestingDepth();

// One level of nesting for as long as it lives; the way out of a pass, also by exception. When the outermost
// level ends, the memory of laid-out containers and of the depth warning is forgotten.
class FlexNestingLevel
{
public:
    explicit FlexNestingLevel(UIWidget& container);
    ~FlexNestingLevel();
    FlexNestingLevel(const FlexNestingLevel&) = delete;
    FlexNestingLevel& operator=(const FlexNestingLevel&) = delete;

private:
    UIWidget& m_container;
};

// Where the running outermost pass last laid out the container, when it did. A nested container is laid out
// more than once by every pass around it (before its parent measures it, at the size the parent gives it,
// where the parent then puts it), so repeating passes whose outcome is known would double the work with every
// level: at the same rect nothing is to be done, at the same size its content only moves along. Inside one
// outermost pass a container's content changes only through passes; a change from outside asks for a pass
// of its own.
std::optional<Rect> rememberedFlexLayout(const UIWidget& container);
void rememberFlexLayout(const UIWidgetPtr& container);

// The lists of the pass at the current level (1 to kMaxFlexNesting).
FlexPassLists& currentFlexPassLists();

// The depth warning is logged once per outermost pass; true the first time it is asked for in a pass.
bool takeFlexDepthWarning();
