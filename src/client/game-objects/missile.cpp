/*
 * Flies a projectile sprite in a straight line between two squares. setPath fixes the direction,
 * pixel distance and duration, starts the timer and schedules the removal from the map; draw then
 * works out the current offset from the time elapsed, so no per-frame position is stored. An id of
 * 0 means no type and draws nothing.
 */
#include "client/game-objects/missile.h"

#include "client/game-objects/client.h"
#include "client/game/gameconfig.h"
#include "client/map/map.h"
#include "client/things/thingtypemanager.h"
#include "framework/app/eventdispatcher.h"
#include "framework/render/drawpool/drawpoolmanager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Pattern x (west, centre, east) and y (north, middle, south) by direction, InvalidDirection last.
struct GridCell
{
    uint8_t x;
    uint8_t y;
};
constexpr std::array<GridCell, 9> kDirectionCells = {{
    {1, 0}, // North
    {2, 1}, // East
    {1, 2}, // South
    {0, 1}, // West
    {2, 0}, // NorthEast
    {2, 2}, // SouthEast
    {0, 2}, // SouthWest
    {0, 0}, // NorthWest
    {1, 1}, // InvalidDirection
}};

constexpr uint8_t kLastEffectSourceType = 4;

} // namespace

ThingType* Missile::getThingType() const
{
    return m_id == 0 ? nullptr : g_things.getRawThingType(m_id, ThingCategoryMissile);
}

void Missile::setId(uint32_t id)
{
    // Checked in 32 bits before the narrowing, as 65537 would otherwise turn into id 1.
    const bool known = id != 0 && id < g_things.getThingTypes(ThingCategoryMissile).size();
    m_id = known ? static_cast<uint16_t>(id) : 0;
}

void Missile::setDirection(Mwk::Direction direction)
{
    m_direction = direction;
    // A direction past InvalidDirection is clamped to the last entry, the centre sprite, so the
    // lookup stays inside the table.
    const GridCell cell = kDirectionCells[std::min<size_t>(direction, Mwk::InvalidDirection)];
    m_patternX = cell.x;
    m_patternY = cell.y;
}

void Missile::setPath(const Position& source, const Position& destination)
{
    m_position = source;
    m_destination = destination;
    // In 64 bits: the server's squares may lie far apart.
    const int64_t dx = int64_t{destination.x} - source.x;
    const int64_t dy = int64_t{destination.y} - source.y;
    const double length = std::sqrt(static_cast<double>(dx * dx + dy * dy));
    if (length == 0) {
        // Queued rather than removed here; the shared pointer in the callback keeps the missile
        // alive until it runs. Direction, duration and pixel offset keep their earlier values.
        g_dispatcher.addEvent([self = static_self_cast<Missile>()] { g_map.removeThing(self); });
        return;
    }

    setDirection(getDirectionFromPos(source, destination));
    // Grows with the square root of the distance: 4 squares take 4 times the ticks per frame, 9
    // squares take 6 times.
    m_duration = static_cast<float>(std::sqrt(length) * 2 * g_gameConfig.getMissileTicksPerFrame());
    const int64_t spriteSize = g_gameConfig.getSpriteSize();
    const auto pixels = [spriteSize](int64_t squares) {
        return static_cast<int>(std::clamp<int64_t>(squares * spriteSize, std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max()));
    };
    m_delta = Point(pixels(dx), pixels(dy));
    m_animationTimer.restart();
    // The cap comes before the cast, which drops the fraction: a flight of 3 by 4 squares gives 5,
    // one of 1 by 1 gives 1.
    m_distance = static_cast<uint8_t>(std::min(length, 255.0));
    const auto delay = static_cast<int32_t>(std::min<double>(m_duration, std::numeric_limits<int32_t>::max()));
    g_dispatcher.scheduleEvent([self = static_self_cast<Missile>()] { g_map.removeThing(self); }, delay);
}

void Missile::draw(const Point& dest, uint32_t drawFlags, LightView* lightView)
{
    if (!canDraw(Color::white) || isOwnerHidden()) return;
    ThingType* type = getThingType();
    if (!type || type->isNull() || type->getAnimationPhases() == 0) return;

    const float elapsed = static_cast<float>(m_animationTimer.ticksElapsed());
    const float fraction = m_duration > 0 ? elapsed / m_duration : 1.0f;
    const bool drawThings = drawFlags != 0;
    const bool inMap = g_drawPool.getCurrentType() == DrawPoolType::MAP;
    if (inMap) {
        g_drawPool.setDrawOrder(DrawOrder::FOURTH);
        float alpha = 1.0f;
        // Source types above 4 match neither case and keep full opacity.
        if (m_sourceType == 0)
            alpha = g_client.getEffectAlpha(Client::kMissileAlphaIndex);
        else if (m_sourceType <= kLastEffectSourceType)
            alpha = g_client.getEffectAlpha(m_sourceType);
        if (drawThings && alpha < 1.0f) g_drawPool.setOpacity(alpha, true);
    }
    if (drawThings && hasShader()) g_drawPool.setShaderProgram(getShader(), true);

    const float scale = g_drawPool.hasCurrentPool() ? g_drawPool.getScaleFactor() : 1.0f;
    const auto along = [fraction, scale](int pixels) {
        // Cut to whole pixels before scaling and again after: 100 pixels at a third of the way
        // with a scale of 1.5 give 33, then 49.
        return static_cast<int>(static_cast<float>(static_cast<int>(static_cast<float>(pixels) * fraction)) * scale);
    };
    type->draw(dest + Point(along(m_delta.x), along(m_delta.y)), 0, m_patternX, m_patternY, 0, 0, Color::white,
               drawThings, lightView);
    if (g_drawPool.hasCurrentPool()) g_drawPool.resetDrawOrder();
}
