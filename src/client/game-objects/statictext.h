#pragma once

#include "framework/geometry/color.h"
#include "framework/geometry/point.h"
#include "framework/geometry/rect.h"
#include "framework/luaengine/luaobject.h"

#include <memory>
#include <string>

// A text that stands above a map position: what a tile shows over itself. The speech bubbles' messages,
// fonts and drawing belong to the static-text code; this holds the shown text and its colour.
class StaticText : public LuaObject
{
public:
    void setText(const std::string& text) { m_text = text; }
    std::string getText() const { return m_text; }
    void setColor(const Color& color) { m_color = color; }
    const Color& getColor() const { return m_color; }
    void drawText(const Point& /*dest*/, const Rect& /*parentRect*/) {}

private:
    std::string m_text;
    Color m_color;
};

using StaticTextPtr = std::shared_ptr<StaticText>;
