/*
 * Decides whether a container needs a full flex pass, a mere shift of its content or nothing, by
 * comparing its rect with the one remembered in the running outermost pass.
 */
#include "framework/ui/layouts/flex/flexlayout.h"

#include "framework/core/logger.h"
#include "framework/ui/layouts/flex/flexpass.h"
#include "framework/ui/layouts/flex/flexqueue.h"
#include "framework/ui/uiwidget.h"

void layoutFlex(const UIWidgetPtr& container)
{
    if (!container || container->isDestroyed() || container->isInFlexLayout()) return;
    const std::optional<Rect> laidOut = rememberedFlexLayout(*container);
    const Rect& rect = container->getRect();
    if (laidOut == rect) return;
    if (flexNestingDepth() >= kMaxFlexNesting) {
        if (takeFlexDepthWarning())
            g_logger.warning("layoutFlex: maximum nesting depth ({}) exceeded, skipping layout", kMaxFlexNesting);
        return;
    }
    // Must come before the pass: it raises the depth that picks the lists.
    const FlexNestingLevel level(*container);
    FlexPass pass(container, currentFlexPassLists());
    if (laidOut && laidOut->size() == rect.size())
        pass.moveContent(rect.topLeft() - laidOut->topLeft());
    else
        pass.run();
    // Stored last, since the pass may resize the container.
    rememberFlexLayout(container);
}
