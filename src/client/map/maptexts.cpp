/*
 * Keeps the floating texts of the map, animated and static. The add calls only queue an event, and
 * the insert methods it runs either merge the text into one already on that square or append it to
 * its list. Requests to clean static texts are gathered by position and handled by one queued
 * event; m_mutex guards those positions and the flag that says the event is under way.
 */
#include "client/game-objects/animatedtext.h"
#include "client/game-objects/statictext.h"
#include "client/game/gameconfig.h"
#include "client/map/map.h"
#include "framework/app/eventdispatcher.h"
#include "framework/app/graphicalapplication.h"

#include <algorithm>
#include <utility>

namespace {

// A text stacked on a young one of its square starts this far below it, less as the other one rises.
constexpr int kStackedTextDrop = 12;
constexpr int kStackedTextRise = 48;
// The share of a text's duration in which it counts as young. As 12 / 48 = 0.25, the drop reaches
// 0 just when this window closes.
constexpr double kStackingWindow = 0.25;

template <class TextPtr> bool eraseFirst(std::vector<TextPtr>& texts, const TextPtr& text)
{
    const auto it = std::find(texts.begin(), texts.end(), text);
    if (it == texts.end()) return false;
    texts.erase(it);
    return true;
}

} // namespace

void Map::addAnimatedText(const AnimatedTextPtr& text, const Position& position)
{
    if (!text || !g_app.isDrawingTexts() || !g_app.isDrawingAnimatedTexts()) return;
    g_textDispatcher.addEvent([text, position] { g_map.insertAnimatedText(text, position); });
}

void Map::addStaticText(const StaticTextPtr& text, const Position& position)
{
    if (!text || !g_app.isDrawingTexts()) return;
    g_textDispatcher.addEvent([text, position] { g_map.insertStaticText(text, position); });
}

// A text that merges into another is not added itself. Otherwise previous ends up as the last one
// listed on that square.
void Map::insertAnimatedText(const AnimatedTextPtr& text, const Position& position)
{
    AnimatedTextPtr previous;
    for (const AnimatedTextPtr& other : m_animatedTexts) {
        if (other->getPosition() != position) continue;
        previous = other;
        if (other->merge(*text)) return;
    }

    if (previous) {
        Point offset = previous->getOffset();
        const int64_t elapsed = previous->getTimer().ticksElapsed();
        const int duration = g_gameConfig.getAnimatedTextDuration();
        // With a duration of 1000 and 125 elapsed the drop is 12 - 6 = 6 pixels. A duration of 0
        // never passes this test, so the division below is not reached with it.
        if (duration * kStackingWindow > static_cast<double>(elapsed))
            offset.y += static_cast<int>(kStackedTextDrop - elapsed * kStackedTextRise / static_cast<double>(duration));
        // The earlier text's offset is taken over even when that text is no longer young. The cap
        // stops a quick series from sliding further down with each text.
        text->setOffset(Point(offset.x, std::min(offset.y, kStackedTextDrop)));
    }
    m_animatedTexts.push_back(text);
    text->setPosition(position);
    text->onAppear();
}

// Offers the message to the texts on that square in turn; the first to accept it ends the search
// and the new text is dropped.
void Map::insertStaticText(const StaticTextPtr& text, const Position& position)
{
    const std::string message = text->getLastMessage();
    for (const StaticTextPtr& other : m_staticTexts)
        if (other->getPosition() == position && other->addMessage(text->getName(), text->getMessageMode(), message))
            return;
    text->setPosition(position);
    m_staticTexts.push_back(text);
}

bool Map::removeAnimatedText(const AnimatedTextPtr& text)
{
    return eraseFirst(m_animatedTexts, text);
}

bool Map::removeStaticText(const StaticTextPtr& text)
{
    return eraseFirst(m_staticTexts, text);
}

void Map::cleanTexts()
{
    m_animatedTexts.clear();
    m_staticTexts.clear();
    // A clean-up queued on a text dispatcher that has stopped since would never run and keep later ones from
    // being queued; there is nothing left for it to clean.
    const std::lock_guard lock(m_mutex);
    m_pendingStaticTextCleanup.clear();
    m_staticTextCleanupScheduled = false;
}

void Map::scheduleStaticTextCleanup(const Position& position)
{
    bool scheduled = false;
    {
        const std::lock_guard lock(m_mutex);
        m_pendingStaticTextCleanup.push_back(position);
        // Gives back the flag's old value, so only the first request queues the event and later
        // ones just add their position.
        scheduled = std::exchange(m_staticTextCleanupScheduled, true);
    }
    if (!scheduled) g_textDispatcher.addEvent([] { g_map.cleanPendingStaticTexts(); });
}

void Map::cleanPendingStaticTexts()
{
    std::vector<Position> positions;
    {
        const std::lock_guard lock(m_mutex);
        // Positions and flag are reset under one lock: a request that comes later finds the flag
        // down and queues a new event, so none is lost.
        positions = std::exchange(m_pendingStaticTextCleanup, {});
        m_staticTextCleanupScheduled = false;
    }
    if (positions.empty() || m_staticTexts.empty()) return;

    // The binary search below needs the positions sorted.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    std::erase_if(m_staticTexts, [&positions](const StaticTextPtr& text) {
        // Texts of another message mode stay, even on a listed position.
        return text->getMessageMode() == 0 &&
               std::binary_search(positions.begin(), positions.end(), text->getPosition());
    });
}
