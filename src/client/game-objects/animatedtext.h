#pragma once

#include "client/game-objects/position.h"
#include "framework/core/timer.h"
#include "framework/geometry/color.h"
#include "framework/geometry/point.h"
#include "framework/geometry/rect.h"
#include "framework/graphics/fonts/cachedtext.h"
#include "framework/luaengine/luaobject.h"

#include <memory>
#include <optional>
#include <string>

class AnimatedText;
using AnimatedTextPtr = std::shared_ptr<AnimatedText>;

// A short text, such as damage or healing, that rises from a square and fades out; numeric texts of one colour
// landing on one square in quick succession add up. Made on the logic thread; inserted, merged, expired and
// drawn on the thread that runs the text dispatcher.
class AnimatedText : public LuaObject
{
public:
    AnimatedText();
    // The colour is an index of the 8-bit palette.
    AnimatedText(const std::string& text, int colorIndex);

    void setText(const std::string& text) { m_cachedText.setText(text); }
    void setColor(int colorIndex);
    std::string getText() const { return m_cachedText.getText(); }
    Color getColor() const { return m_color; }
    const Size& getTextSize() const { return m_cachedText.getTextSize(); }
    const BitmapFontPtr& getFont() const { return m_cachedText.getFont(); }
    // The shift the map gives a text stacked on another one of its square.
    Point getOffset() const { return m_offset; }
    void setOffset(const Point& offset) { m_offset = offset; }
    const Position& getPosition() const { return m_position; }
    void setPosition(const Position& position) { m_position = position; }
    const Timer& getTimer() const { return m_animationTimer; }

    // Starts the text's life and schedules its removal from the map at its end.
    void onAppear();
    // Takes in `other` when both are numbers of one colour and font and this one is young enough; the caller
    // then drops `other`.
    bool merge(const AnimatedText& other);
    // Where and in what colour the text shows at this moment of its life, for the point the map view gives its
    // square; none when any corner falls outside `visibleRect`.
    struct Placement
    {
        Rect rect;
        Color color;
    };
    std::optional<Placement> placement(const Point& dest, const Rect& visibleRect) const;
    void drawText(const Point& dest, const Rect& visibleRect);

    // Throws std::bad_weak_ptr when no shared pointer holds the text.
    AnimatedTextPtr asAnimatedText() { return static_self_cast<AnimatedText>(); }

private:
    Color m_color{Color::white};
    Timer m_animationTimer;
    CachedText m_cachedText;
    Point m_offset;
    Position m_position;
};
