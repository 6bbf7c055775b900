#include "framework/ui/uiwidget.h"

// The widget drawing fills in these operations, which record the widget into the interface draw pool.

void UIWidget::drawSelf(DrawPoolType) {}

void UIWidget::draw(const Rect&, DrawPoolType) {}

void UIWidget::drawChildren(const Rect&, DrawPoolType) {}
