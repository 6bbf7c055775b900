#pragma once

#include "framework/graphics/coordsbuffer.h"
#include "framework/ui/uiwidget.h"

#include <sstream>
#include <string>

// The text-event areas of a widget as "text rect;" each, and the dashes of their underlines.
inline std::string areasOf(const UIWidget& widget)
{
    std::ostringstream out;
    for (const TextEventArea& area : widget.getTextEventAreas())
        out << area.text << " " << area.rect << ";";
    return out.str();
}

inline size_t underlineDashes(const UIWidget& widget)
{
    return widget.getTextUnderline() ? widget.getTextUnderline()->getVertexCount() / 6 : 0;
}
