/*
 * Keeps a text and a countdown on a tile and draws both. The first setText or setTimer creates its
 * label and schedules the tile to join the map view's foreground tiles; later calls reuse the
 * label. drawTexts writes the remaining time into the timer label as it draws, so the countdown
 * needs no event of its own.
 */
#include "client/game-objects/client.h"
#include "client/game-objects/statictext.h"
#include "client/game/game.h"
#include "client/map/mapview.h"
#include "client/map/tile.h"
#include "client/widgets/uimap.h"
#include "framework/app/eventdispatcher.h"
#include "framework/core/clock.h"
#include "framework/core/logger.h"

#include <algorithm>
#include <fmt/format.h>

namespace {

constexpr int kMaxTimer = 300000;

} // namespace

void Tile::scheduleForegroundTask(bool add)
{
    // The task holds the tile, so it still exists when the server beat has passed.
    g_dispatcher.scheduleEvent(
        [tile = self(), add] {
            const UIMapPtr& mapWidget = g_client.getMapWidget();
            if (!mapWidget) return;
            if (add)
                mapWidget->getMapView()->addForegroundTile(tile);
            else
                mapWidget->getMapView()->removeForegroundTile(tile);
        },
        g_game.getServerBeat());
}

StaticTextPtr Tile::setText(const std::string& text, const Color& color)
{
    if (!m_text) {
        m_text = std::make_shared<StaticText>();
        scheduleForegroundTask(true);
    }
    m_text->setText(text);
    m_text->setColor(color);
    return m_text;
}

std::string Tile::getText() const
{
    return m_text ? m_text->getText() : std::string();
}

StaticTextPtr Tile::setTimer(int time, const Color& color)
{
    // Checked before anything changes, so a refused value leaves a running timer as it was.
    if (time > kMaxTimer) {
        g_logger.warning("Max tile timer value is 300000 (300s)!");
        return nullptr;
    }
    m_timerEnd = g_clock.millis() + time;
    if (!m_timerText) {
        m_timerText = std::make_shared<StaticText>();
        scheduleForegroundTask(true);
    }
    m_timerText->setColor(color);
    return m_timerText;
}

int Tile::getTimer() const
{
    if (!m_timerText) return 0;
    // The label outlives the countdown, so the difference can turn negative and is held at 0.
    return static_cast<int>(std::max<int64_t>(0, m_timerEnd - g_clock.millis()));
}

void Tile::drawTexts(const Point& dest)
{
    // Each text is drawn within a square of 128 pixels around its point.
    const auto drawAt = [](const StaticTextPtr& text, const Point& point) {
        text->drawText(point, Rect(point.x - 64, point.y - 64, 128, 128));
    };
    const bool hasText = m_text && !m_text->getText().empty();
    Point textPoint = dest;
    const int64_t left = m_timerEnd - g_clock.millis();
    if (m_timerText && left > 0) {
        // With dest at y 100 and both shown, the timer sits at 92 and the text at 108; once the
        // time runs out, the text moves back to 100.
        const Point timerPoint = hasText ? dest - Point(0, 8) : dest;
        m_timerText->setText(fmt::format("{:.1f}", static_cast<double>(left) / 1000.0));
        drawAt(m_timerText, timerPoint);
        textPoint = timerPoint + Point(0, 16);
    }
    if (hasText) drawAt(m_text, textPoint);
}
