#pragma once

#include "framework/graphics/fonts/fontmanager.h"
#include "framework/graphics/fonts/fonttesting.h"
#include "uitesting.h"

#include <sstream>
#include <string>

// Widgets made here start with a font whose glyphs are 7 pixels wide and 10 high, with 2 pixels above the
// glyphs in every line box.
class WidgetText : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // Without a graphics context the font's texture stays blank, which the texture says in the log.
        capturingLog([] { g_fonts.setDefaultWidgetFont(fixedAdvanceFont(7, 10, Size(0, 0), 2)); });
        g_ui.resize({200, 200});
    }
    void TearDown() override
    {
        g_ui.setDrawRecorder(nullptr);
        g_fonts.setDefaultWidgetFont(nullptr);
        UITest::TearDown();
    }

    UIWidgetPtr label(const Rect& rect, Fw::AlignmentFlag align = Fw::AlignTopLeft)
    {
        const auto widget = make(root());
        widget->setRect(rect);
        widget->setTextAlign(align);
        return widget;
    }
    // The glyph rects, "-" for an empty one.
    static std::string glyphRectsOf(const UIWidget& widget)
    {
        std::ostringstream out;
        for (const Rect& rect : widget.getGlyphRects()) {
            if (out.tellp() > 0) out << " | ";
            if (rect.isValid())
                out << rect;
            else
                out << '-';
        }
        return out.str();
    }
};
