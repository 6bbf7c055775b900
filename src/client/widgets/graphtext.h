#pragma once

#include "framework/geometry/color.h"
#include "framework/geometry/point.h"
#include "framework/geometry/rect.h"
#include "framework/graphics/fonts/bitmapfont.h"
#include "framework/ui/uiconstants.h"

#include <string>

class UIDrawRecorder;

// One text of a graph drawn with a font into a rectangle. Its glyph quads are kept and laid out again only
// when the text, the rectangle, the alignment or the font changes, so a graph whose values stay the same
// draws its labels every frame without laying them out.
class GraphText
{
public:
    // Records the text's glyphs moved by the offset (its shadows), tinted with the colour.
    void draw(UIDrawRecorder& recorder, const BitmapFontPtr& font, const std::string& text, const Rect& rect,
              Fw::AlignmentFlag align, const Color& color, const Point& offset = {});

private:
    void layOut(const BitmapFontPtr& font, const std::string& text, const Rect& rect, Fw::AlignmentFlag align);

    std::string m_text;
    Rect m_rect;
    Fw::AlignmentFlag m_align{Fw::AlignNone};
    const BitmapFont* m_font{nullptr};
    const AtlasRegion* m_atlasRegion{nullptr};
    GlyphQuads m_quads;
};
