#pragma once

#include "client/game-objects/position.h"
#include "framework/app/scheduledevent.h"
#include "framework/geometry/color.h"
#include "framework/geometry/point.h"
#include "framework/geometry/rect.h"
#include "framework/graphics/fonts/cachedtext.h"
#include "framework/luaengine/luaobject.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class StaticText;
using StaticTextPtr = std::shared_ptr<StaticText>;

// A speech bubble above a map position: the speaker's name, how the speaker talks, and the recent messages,
// each removed after a time that grows with its length. When the last one goes, the map is asked to forget
// the bubble. Tiles also use one for their text, setting it directly. Logic thread; drawn by the text task.
class StaticText : public LuaObject
{
public:
    // Messages wider than this many pixels wrap.
    static constexpr int kWrapWidth = 275;
    // A bubble shows at most this many messages plus the newest.
    static constexpr size_t kMaxOldMessages = 10;

    StaticText();

    // False, changing nothing, while the bubble shows messages of another speaker or mode.
    bool addMessage(const std::string& name, uint8_t mode, const std::string& text);
    void setText(const std::string& text) { m_cachedText.setText(text); }
    // An unknown name logs the fault and takes the default font.
    void setFont(const std::string& fontName);
    void setColor(const Color& color) { m_color = color; }
    Color getColor() const { return m_color; }
    std::string getText() const { return m_cachedText.getText(); }
    const Size& getTextSize() const { return m_cachedText.getTextSize(); }
    const std::string& getName() const { return m_name; }
    // The newest message; empty when the bubble holds none.
    std::string getLastMessage() const { return m_messages.empty() ? std::string() : m_messages.back().text; }
    uint8_t getMessageMode() const { return m_mode; }
    bool isYell() const;
    const Position& getPosition() const { return m_position; }
    void setPosition(const Position& position) { m_position = position; }

    // Above `dest`, moved inside `parentRect` when the texts are drawn at their own size.
    void drawText(const Point& dest, const Rect& parentRect);
    // Where drawText puts the text; the same rules without drawing.
    Rect textRect(const Point& dest, const Rect& parentRect) const;

    // Throws std::bad_weak_ptr when no shared pointer holds the text.
    StaticTextPtr asStaticText() { return static_self_cast<StaticText>(); }

private:
    struct Message
    {
        std::string text;
        int64_t expiry;
    };

    void compose();
    void scheduleUpdate();
    void update();

    std::deque<Message> m_messages;
    std::string m_name;
    uint8_t m_mode{0};
    Color m_color;
    CachedText m_cachedText;
    ScheduledEventPtr m_updateEvent;
    Position m_position;
};
