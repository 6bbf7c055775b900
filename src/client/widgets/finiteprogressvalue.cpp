/*
 * Filters the numbers given to progress widgets: a finite one passes silently, any other is logged
 * and refused.
 */
#include "client/widgets/finiteprogressvalue.h"

#include "framework/core/logger.h"
#include "framework/ui/uiwidget.h"

#include <cmath>

bool isFiniteProgressValue(float value, std::string_view what, const UIWidget& widget)
{
    if (std::isfinite(value)) return true;
    g_logger.warning("ignored the {} {} of progress widget '{}': give a finite number", what, value, widget.getId());
    return false;
}
