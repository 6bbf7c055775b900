#pragma once

#include "framework/ui/declarations.h"

// Lays out the children of a flex or inline-flex widget as a flexible box: lines, grow and shrink, justify
// and align, and the container's own size where it follows its content. Nested flex containers are laid out
// from here; a container already in a pass returns at once, and one nested deeper than 32 levels is skipped
// with a warning.
void layoutFlex(const UIWidgetPtr& container);
