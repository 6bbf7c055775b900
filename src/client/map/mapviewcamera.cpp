/*
 * Moves the camera, either with a followed creature or as a free position. followCreature and
 * setCameraPosition switch between the two and keep the creature's camera mark in step, so that at
 * most one creature is marked by this view. Changes of place, floor lock or view mode request new
 * visible tiles, while smaller shifts just mark the rectangle dirty.
 */
#include "client/game-objects/creature.h"
#include "client/game/gameconfig.h"
#include "client/map/map.h"
#include "client/map/mapview.h"

Position MapView::getCameraPosition()
{
    return isFollowingCreature() ? m_followingCreature->getPosition() : m_customCameraPosition;
}

void MapView::followCreature(const CreaturePtr& creature)
{
    if (!creature) {
        setCameraPosition(m_followingCreature ? m_followingCreature->getPosition() : g_map.getCentralPosition());
        return;
    }
    if (creature == m_followingCreature) return;
    if (m_followingCreature) m_followingCreature->setCameraFollowing(false);
    m_followingCreature = creature;
    m_followingCreature->setCameraFollowing(true);
    m_lastCameraPosition = Position();
    m_follow = true;
    requestUpdateVisibleTiles();
}

void MapView::setCameraPosition(const Position& position)
{
    if (m_followingCreature) m_followingCreature->setCameraFollowing(false);
    m_follow = false;
    // The position may refer into the followed creature, so it is copied before that creature is
    // released.
    m_customCameraPosition = position;
    m_followingCreature.reset();
    requestUpdateVisibleTiles();
}

void MapView::move(int x, int y)
{
    m_moveOffset.x += x;
    m_moveOffset.y += y;
    const int spriteSize = g_gameConfig.getSpriteSize();
    bool tileMoved = false;
    if (spriteSize > 0) {
        // Division rounds towards zero and the remainder stays: with 32-pixel sprites, 70 moves
        // two tiles and keeps 6, and -40 moves one tile back and keeps -8.
        const int tilesX = m_moveOffset.x / spriteSize;
        const int tilesY = m_moveOffset.y / spriteSize;
        tileMoved = tilesX != 0 || tilesY != 0;
        m_customCameraPosition.x += tilesX;
        m_customCameraPosition.y += tilesY;
        m_moveOffset.x -= tilesX * spriteSize;
        m_moveOffset.y -= tilesY * spriteSize;
    }
    m_rectDirty = true;
    if (tileMoved) requestUpdateVisibleTiles();
    onCameraMove({x, y});
}

void MapView::onCameraMove(const Point& /*offset*/)
{
    m_rectDirty = true;
    if (!isFollowingCreature()) return;
    constexpr size_t kStanding = 8;
    const auto direction = static_cast<size_t>(m_followingCreature->getDirection());
    // Standing still, or a direction outside 0 to 7, selects the last entry.
    const size_t index = m_followingCreature->isWalking() && direction < kStanding ? direction : kStanding;
    m_currentViewport = packViewport(m_viewports[index]);
}

void MapView::lockVisibleFloor(int floor)
{
    // The cast keeps the low byte, so -1 becomes 255, the value for no lock.
    m_lockedFirstVisibleFloor = static_cast<uint8_t>(floor);
    requestUpdateVisibleTiles();
}

void MapView::unlockVisibleFloor()
{
    m_lockedFirstVisibleFloor = 255;
    requestUpdateVisibleTiles();
}

void MapView::setFloorViewMode(Mwk::FloorViewMode mode)
{
    m_floorViewMode = mode;
    m_lastCameraPosition = Position();
    requestUpdateVisibleTiles();
}

uint32_t MapView::packViewport(const AwareRange& range)
{
    // Sides keep apart as long as each fits in eight bits: left 8, top 6, right 9 and bottom 7
    // give 0x07090608.
    return static_cast<uint32_t>(range.left) | static_cast<uint32_t>(range.top) << 8 |
           static_cast<uint32_t>(range.right) << 16 | static_cast<uint32_t>(range.bottom) << 24;
}
