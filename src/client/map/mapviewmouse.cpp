/*
 * Translates mouse points into map positions and tiles, and keeps the highlighted tile and the
 * cursor in step with the mouse. A point goes through the same framebuffer source as the picture
 * and lands on the camera's floor; getTile then looks from the first visible floor downwards for
 * the tile drawn at that place. A mouse move releases the old highlight, sets the new one and then
 * picks a cursor, and a change of Shift on a key release repeats this for the last position. The
 * range queries rely on the viewport that the geometry has set.
 */
#include "client/game-objects/creature.h"
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/map/map.h"
#include "client/map/mapview.h"
#include "client/map/tile.h"
#include "framework/graphics/mouse.h"
#include "framework/platform/inputevent.h"
#include "framework/platform/platformwindow.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {
// The range values are narrowed to 16 bits before they are used, so a range of 0 reaches far.
int mapViewRangeLess(uint8_t range, int less)
{
    // 8 less 1 is 7, but 0 less 1 wraps round to 65535.
    return static_cast<uint16_t>(range - less);
}
} // namespace

Position MapView::getPosition(const Point& point)
{
    // The view's rectangle is in screen pixels, so the point is scaled by the display density
    // before the two are compared.
    const float density = m_mouse->getWindow().getDisplayDensity();
    const Point scaled{static_cast<int>(static_cast<float>(point.x) * density),
                       static_cast<int>(static_cast<float>(point.y) * density)};
    const Rect& rect = m_drawingState.rect;
    if (!rect.contains(scaled)) return {};
    return getPosition(scaled - rect.topLeft(), rect.size());
}

Position MapView::getPosition(const Point& relative, const Size& size)
{
    const Position camera = getCameraPosition();
    if (!camera.isValid() || m_tileSize == 0 || size.width() <= 0 || size.height() <= 0) return {};
    const Rect source = calcFramebufferSource(size);
    // Scales a point from the destination into the source and cuts it down to a whole tile of the
    // drawn area.
    const auto along = [this](int sourceStart, int sourceLength, int destLength, int point) {
        const float scale = static_cast<float>(sourceLength) / static_cast<float>(destLength);
        return (sourceStart + static_cast<int>(scale * static_cast<float>(point))) / m_tileSize;
    };
    // The centre of a view 15 tiles wide, drawn 18 wide with tiles of 64 on 960 pixels, is point
    // 480: (64 + 480) / 64 gives 8, and 8 + 8 - 18 + 2 is 0, so it falls on the camera's own x.
    const int x = along(source.x(), source.width(), size.width(), relative.x) + camera.x + m_virtualCenterOffset.x -
                  m_drawDimension.width() + 2;
    const int y = along(source.y(), source.height(), size.height(), relative.y) + camera.y + m_virtualCenterOffset.y -
                  m_drawDimension.height() + 2;
    const Position position{x, y, camera.z};
    if ((x < 0 && y < 0) || !position.isValid()) return {};
    return position;
}

TilePtr MapView::getTile(const Position& position)
{
    if (!position.isValid()) return nullptr;
    // Near the camera the translucent floors above must not catch the mouse, so the tile on the
    // camera's floor is returned directly, even if there is none.
    if (m_floorViewMode == Mwk::FloorViewAlwaysWithTransparency && position.z == m_lastCameraPosition.z) {
        const int range = g_gameConfig.getTileTransparentFloorViewRange();
        if (std::abs(position.x - m_lastCameraPosition.x) <= range &&
            std::abs(position.y - m_lastCameraPosition.y) <= range)
            return g_map.getTile(position);
    }
    Position probe = position;
    // Moves to the square on the first visible floor that is drawn over this position: from floor
    // 7 with 5 visible first, that is two floors up.
    if (!probe.coveredUp(probe.z - m_cachedFirstVisibleFloor)) return nullptr;
    for (int floor = m_cachedFirstVisibleFloor; floor <= m_floorMax; ++floor) {
        // A tile on the camera's floor is taken whether clickable or not; on other floors an
        // unclickable one is passed over and the search goes on below.
        if (const TilePtr& tile = g_map.getTile(probe))
            if (probe.z == m_lastCameraPosition.z || tile->isClickable()) return tile;
        if (!probe.coveredDown(1)) break;
    }
    return nullptr;
}

bool MapView::isInRange(const Position& position, bool ignoreZ)
{
    const Position camera = getCameraPosition();
    Position probe = position;
    if (probe.z != camera.z) {
        // A position on another floor is compared by the square that shares its place on the
        // screen, and only when the caller ignores the floor.
        if (!ignoreZ || !probe.coveredUp(probe.z - camera.z)) return false;
    }
    const AwareRange& range = m_drawingState.viewport;
    // Ranges of 8 to the left and 9 to the right both come down to 7, which makes the check
    // symmetric around the camera.
    return camera.x - mapViewRangeLess(range.left, 1) <= probe.x &&
           probe.x <= camera.x + mapViewRangeLess(range.right, 2) &&
           camera.y - mapViewRangeLess(range.top, 1) <= probe.y &&
           probe.y <= camera.y + mapViewRangeLess(range.bottom, 2);
}

std::vector<CreaturePtr> MapView::getSpectators(bool multiFloor)
{
    const AwareRange& range = m_drawingState.viewport;
    return g_map.getSpectatorsInRangeEx(getCameraPosition(), multiFloor, range.left, range.right, range.top,
                                        range.bottom);
}

std::vector<CreaturePtr> MapView::getSightSpectators(bool multiFloor)
{
    const AwareRange& range = m_drawingState.viewport;
    // Trims the viewport by the same amounts as isInRange, so the margin that getSpectators
    // includes is left out.
    return g_map.getSpectatorsInRangeEx(getCameraPosition(), multiFloor, range.left - 1, range.right - 2,
                                        range.top - 1, range.bottom - 2);
}

void MapView::updateHighlightTile(const Position& position)
{
    if (!m_drawHighlightTarget) return;
    // With several floors in play the highlight goes to the tile drawn under the mouse, otherwise
    // to the one at the given position alone.
    m_highlightTile = m_multiFloorHighlight ? getTile(position) : g_map.getTile(position);
    if (m_highlightTile)
        m_highlightTile->select(m_multiFloorHighlight ? TileSelectType::FULL : TileSelectType::FILTERED);
}

// Collects cursor names in order of preference and returns the first that has a cursor. A monster
// on a walkable tile gives "attack", or "walk" if no attack cursor is registered; -1 means that
// none fits.
int MapView::cursorForTile(const TilePtr& tile) const
{
    std::vector<std::string_view> names;
    if (const CreaturePtr creature = tile->getTopCreature(false)) {
        if (creature->isMonster()) names.emplace_back("attack");
        if (creature->isNpc()) names.emplace_back("talk");
    }
    if (const ThingPtr thing = tile->getTopUseThing()) {
        const bool quickLoot = g_game.getFeature(Mwk::GameContainerLootFlag);
        if (thing->isLyingCorpse() && quickLoot) names.emplace_back("quicklootcursor");
        if (thing->isContainer() || (thing->isLyingCorpse() && !quickLoot)) names.emplace_back("containercursor");
        if (thing->isUsable()) names.emplace_back("pointinghand");
    }
    if (tile->isWalkable(false)) names.emplace_back("walk");
    for (const std::string_view name : names) {
        const int id = m_mouse->getCursorId(std::string(name));
        if (id != -1) return id;
    }
    return -1;
}

void MapView::onMouseMove(const Position& mousePosition)
{
    // Must come before the update, which overwrites m_highlightTile and with it the way back to
    // the old tile.
    releaseHighlightTile();
    updateHighlightTile(mousePosition);
    // A cursor already changed elsewhere is left alone, though the highlight has moved by now.
    if (m_mouse->isCursorChanged()) return;
    if (m_cursorAnimations) {
        if (const TilePtr tile = getTile(mousePosition)) {
            const int id = cursorForTile(tile);
            if (id != -1) {
                m_mouse->getWindow().setMouseCursor(id);
                return;
            }
        }
    }
    // Without this the cursor of the previous tile would stay over a place that has none.
    showDefaultCursor();
}

void MapView::showDefaultCursor()
{
    const int defaultId = m_mouse->getCursorId("default");
    if (defaultId == -1)
        m_mouse->getWindow().restoreMouseCursor();
    else
        m_mouse->getWindow().setMouseCursor(defaultId);
}

void MapView::onKeyRelease(const InputEvent& event)
{
    const bool multiFloor = (event.keyboardModifiers & Fw::KeyboardShiftModifier) != 0;
    // Releasing any other key leaves the Shift state as it was and needs no new search.
    if (multiFloor == m_multiFloorHighlight) return;
    m_multiFloorHighlight = multiFloor;
    onMouseMove(m_mousePosition);
}
