/*
 * Gathers the messages of one speaker in one mode into a bubble of text and lets them expire one
 * by one. A new message is queued with its expiry time, the text is composed again from the queue,
 * and a single scheduled event waits for the front message. When that event fires, the front
 * message goes and the next one is timed; after the last, the bubble is taken off the map. Drawing
 * places the composed text around a point and may shift it into the parent rectangle.
 */
#include "client/game-objects/statictext.h"

#include "client/game/gameconfig.h"
#include "client/map/map.h"
#include "client/map/tileoptimization.h"
#include "framework/app/eventdispatcher.h"
#include "framework/app/graphicalapplication.h"
#include "framework/app/scheduledevent.h"
#include "framework/core/clock.h"
#include "framework/core/config/configmanager.h"
#include "framework/core/logger.h"
#include "framework/graphics/fonts/fontmanager.h"

#include <algorithm>
#include <array>

namespace {

// How a bubble of one message mode reads: a header after the speaker's name, or none, and its colour.
struct ModeLook
{
    uint8_t mode;
    const char* header;
    Color color;
};

constexpr Color kSpeechYellow(239, 239, 0, 255);
constexpr Color kMonsterOrange(254, 101, 0, 255);
constexpr Color kNpcBlue(95, 247, 247, 255);
constexpr std::array<ModeLook, 10> kModeLooks = {{
    {1, " says:\n", kSpeechYellow},
    {2, " whispers:\n", kSpeechYellow},
    {3, " yells:\n", kSpeechYellow},
    {9, nullptr, kMonsterOrange},
    {34, nullptr, kMonsterOrange},
    {35, nullptr, kMonsterOrange},
    {43, nullptr, kMonsterOrange},
    {44, nullptr, kMonsterOrange},
    {10, " says:\n", kNpcBlue},
    {51, " says:\n", kNpcBlue},
}};

// Null for a mode the table does not list; otherwise a pointer into the table, which lives as long
// as the program.
const ModeLook* lookOf(uint8_t mode)
{
    const auto it =
        std::find_if(kModeLooks.begin(), kModeLooks.end(), [mode](const ModeLook& look) { return look.mode == mode; });
    return it == kModeLooks.end() ? nullptr : &*it;
}

BitmapFontPtr staticTextFont()
{
    const std::string& name = g_configs.getPublicConfig().staticTextFont;
    return name.empty() ? g_fonts.getDefaultFont() : g_fonts.getFont(name);
}

} // namespace

StaticText::StaticText()
{
    m_cachedText.setFont(staticTextFont());
    m_cachedText.setAlign(Fw::AlignCenter);
}

bool StaticText::addMessage(const std::string& name, uint8_t mode, const std::string& text)
{
    // False tells the caller that the message belongs in another bubble; nothing has changed then.
    if (!m_messages.empty() && (name != m_name || mode != m_mode)) return false;
    if (m_messages.size() > kMaxOldMessages) {
        m_messages.pop_front();
        // The pending event was timed for the message just dropped. Left running, it would remove
        // the next message too early, so it is cancelled and the call below schedules one for the
        // new front.
        if (m_updateEvent) {
            m_updateEvent->cancel();
            m_updateEvent = nullptr;
        }
    } else if (m_messages.empty()) {
        // Set before isYell and compose read them below.
        m_name = name;
        m_mode = mode;
    }

    const int32_t perCharacter = g_gameConfig.getStaticDurationPerCharacter();
    // The minimum applies before the doubling and halving. With 50 ms per character and a minimum
    // of 3000, 20 bytes of text give 1000, raised to 3000; a yell gets 6000, and half of that when
    // the application optimizes.
    int32_t duration =
        std::max<int32_t>(static_cast<int32_t>(text.size()) * perCharacter, g_gameConfig.getMinStaticTextDuration());
    if (isYell()) duration *= 2;
    if (applicationOptimizes()) duration /= 2;

    m_messages.push_back({text, g_clock.millis() + duration});
    compose();
    // An event still pending belongs to the front message, and the new one waits its turn behind
    // it.
    if (!m_updateEvent) scheduleUpdate();
    return true;
}

void StaticText::setFont(const std::string& fontName)
{
    m_cachedText.setFont(g_fonts.getFont(fontName));
}

bool StaticText::isYell() const
{
    return m_mode == 3 || m_mode == 35 || m_mode == 43;
}

void StaticText::compose()
{
    std::string text;
    if (const ModeLook* look = lookOf(m_mode)) {
        if (look->header) text = m_name + look->header;
        m_color = look->color;
    } else {
        // The colour stays as it was and the text gets no header, but the messages still show.
        g_logger.warning("Unknown speak type: {}", m_mode);
    }
    for (size_t i = 0; i < m_messages.size(); ++i) {
        if (i > 0) text += '\n';
        text += m_messages[i].text;
    }
    m_cachedText.setText(text);
    m_cachedText.wrapText(kWrapWidth);
}

// Times the front message alone. One whose expiry passed while it waited behind another gets a
// delay of 0.
void StaticText::scheduleUpdate()
{
    // Times are compared on their low 32 bits, as the dispatcher compares them.
    const int32_t delay =
        std::max<int32_t>(static_cast<int32_t>(m_messages.front().expiry) - static_cast<int32_t>(g_clock.millis()), 0);
    m_updateEvent = g_dispatcher.scheduleEvent(
        [self = asStaticText()] {
            // Cleared before update, which may store a new event here; clearing it afterwards
            // would lose track of that one.
            self->m_updateEvent = nullptr;
            self->update();
        },
        delay);
}

void StaticText::update()
{
    // Needs a message in the queue, which holds because an event is scheduled only while there is
    // one.
    m_messages.pop_front();
    if (!m_messages.empty()) {
        compose();
        scheduleUpdate();
        return;
    }
    g_textDispatcher.addEvent([self = asStaticText()] { g_map.removeStaticText(self); });
}

Rect StaticText::textRect(const Point& dest, const Rect& parentRect) const
{
    const Size& size = m_cachedText.getTextSize();
    const float scale = g_app.getStaticTextScale();
    const int x = static_cast<int>(20 / scale);
    const int y = static_cast<int>(5 / scale);
    Rect rect;
    // Centred 20 right of dest, with its bottom 5 below it, corners inclusive. At scale 1, dest
    // (100, 100) and a text of 60 by 20 give x 90 to 149 and y 85 to 104.
    rect.x1 = dest.x + x - size.width() / 2;
    rect.y1 = dest.y + y - size.height();
    rect.x2 = rect.x1 + size.width() - 1;
    rect.y2 = dest.y + y - 1;
    if (scale != 1.0f || m_cachedText.getText().empty() || !parentRect.isValid()) return rect;

    // Pulled left and up first, then right and down, so a text larger than the parent ends up
    // aligned with its left or top edge and its beginning stays visible.
    rect.translate(std::min(parentRect.x2 - rect.x2, 0), std::min(parentRect.y2 - rect.y2, 0));
    rect.translate(std::max(parentRect.x1 - rect.x1, 0), std::max(parentRect.y1 - rect.y1, 0));
    return rect;
}

void StaticText::drawText(const Point& dest, const Rect& parentRect)
{
    m_cachedText.draw(textRect(dest, parentRect), m_color);
}
