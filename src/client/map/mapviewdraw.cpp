/*
 * Turns the prepared drawing state and floor lists into draw calls for the floors, the creature
 * information, the lights and the foreground texts. The passes share transformPositionTo2D, which
 * places squares around the cached camera position, so that state must be ready before they run.
 * The floor and light passes both go from the deepest floor up and stop at the first one that has
 * faded out, which keeps light and picture in agreement. Opacity and scale belong to the current
 * pool and carry over to later draws, so the code sets them back or sets them anew.
 */
#include "client/game-objects/animatedtext.h"
#include "client/game-objects/creature.h"
#include "client/game-objects/missile.h"
#include "client/game-objects/statictext.h"
#include "client/game/gameconfig.h"
#include "client/map/crosshairframe.h"
#include "client/map/lightview.h"
#include "client/map/map.h"
#include "client/map/mapview.h"
#include "client/map/tile.h"
#include "client/map/tileflags.h"
#include "framework/app/graphicalapplication.h"
#include "framework/core/clock.h"
#include "framework/graphics/mouse.h"
#include "framework/graphics/textures/texture.h"
#include "framework/platform/platformwindow.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "framework/stats/profiler.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The opacity of a translucent floor's squares near the camera, and of the rest of it.
constexpr float kSeeThroughOpacity = 0.16f;
constexpr float kTranslucentOpacity = 0.7f;
// Below this a fading floor is drawn with its fade as the pool's opacity.
constexpr float kOpaqueFade = 0.99f;

// Draw flags of the creature-information overlay.
constexpr uint8_t kInformationNames = 0x08;
constexpr uint8_t kInformationHealthBar = 0x04;
constexpr uint8_t kInformationManaBar = 0x10;
constexpr uint8_t kInformationHarmonyBar = 0x20;
constexpr uint8_t kInformationMarks = 0x40;
constexpr uint8_t kInformationIcons = 0x80;

} // namespace

Point MapView::transformPositionTo2D(const Position& position) const
{
    const Position& camera = m_drawingState.cachedCameraPosition;
    // Each floor of height shifts the picture one tile up and left. With tile size 32, centre
    // offset (9, 7) and the camera at (100, 100, 7), the square (102, 101, 6) has dz -1 and lands
    // at (320, 224).
    const int dz = position.z - camera.z;
    return {(m_virtualCenterOffset.x + dz + position.x - camera.x) * m_tileSize,
            (m_virtualCenterOffset.y + dz + position.y - camera.y) * m_tileSize};
}

Point MapView::screenPointOf(const Position& position, const Rect& dest) const
{
    const Point point = transformPositionTo2D(position);
    const Point& origin = m_drawingState.sourceOrigin;
    // The framebuffer offset is scaled and cut to whole pixels before the destination is added: x
    // 320 with origin 32, scale 1.5 and destination 10 gives 288 * 1.5 + 10 = 442.
    return {static_cast<int>(static_cast<float>(point.x - origin.x) * m_drawingState.scaleX) + dest.x(),
            static_cast<int>(static_cast<float>(point.y - origin.y) * m_drawingState.scaleY) + dest.y()};
}

float MapView::floorFadeLevel(uint8_t z) const
{
    if (m_floorViewMode != Mwk::FloorViewFade || m_floorFading == 0) return 1.0f;
    return getFadeLevel(z);
}

bool MapView::canSeeThroughFloor(uint8_t z) const
{
    if (m_floorViewMode != Mwk::FloorViewAlwaysWithTransparency || z >= m_cachedFirstVisibleFloor) return false;
    // A copy, because coveredUp moves the position it is called on. It returns false when the
    // camera cannot be lifted that far, and the floor is then drawn solid.
    Position camera = m_drawingState.cachedCameraPosition;
    return camera.coveredUp(camera.z - z);
}

bool MapView::isInTransparentRange(const Position& position) const
{
    Position camera = m_drawingState.cachedCameraPosition;
    // The camera is lifted to the square's floor first, so the distances below compare squares
    // that overlap on the screen. A range of 2 covers a block of 5 by 5 squares.
    if (!camera.coveredUp(camera.z - position.z)) return false;
    const int range = g_gameConfig.getTileTransparentFloorViewRange();
    return camera.z == position.z && std::abs(position.x - camera.x) <= range &&
           std::abs(position.y - camera.y) <= range;
}

void MapView::drawFloor()
{
    const ProfileScope profile(Profiler::MapDrawFloor);
    updateLightTransition();

    const bool fading = m_floorViewMode == Mwk::FloorViewFade && m_floorFading > 0;
    const uint8_t belowCamera = static_cast<uint8_t>(m_drawingState.cachedCameraPosition.z + 1);
    // The counter is an int because a uint8_t would wrap from 0 to 255 and never end the loop when
    // m_floorMin is 0. Going from the deepest floor up paints higher floors over lower ones.
    for (int z = m_floorMax; z >= m_floorMin; --z) {
        const auto floorIndex = static_cast<uint8_t>(z);
        const float fade = floorFadeLevel(floorIndex);
        // The floors above one that faded out completely are hidden too.
        if (fade == 0.0f) break;
        if (fade < kOpaqueFade) g_drawPool.setOpacity(fade);

        drawFloorTiles(m_floors[floorIndex], canSeeThroughFloor(floorIndex));

        for (const MissilePtr& missile : g_map.getFloorMissiles(floorIndex))
            missile->draw(transformPositionTo2D(missile->getPosition()), DrawThings, nullptr);

        // The shade is laid once the floor just below the camera is recorded, so it darkens that
        // floor and the deeper ones but not the camera's own.
        if (m_shadowFloorIntensity > 0.0f && floorIndex == belowCamera) {
            g_drawPool.setOpacity(m_shadowFloorIntensity, true);
            g_drawPool.setDrawOrder(DrawOrder::FIFTH);
            g_drawPool.addFilledRect(m_rectDimension, Color::black);
            g_drawPool.resetDrawOrder();
        }
        // The fade must not carry over to the next floor or to the crosshair.
        if (fading) g_drawPool.setOpacity(1.0f);
        g_drawPool.getCurrentPool().flush();
    }
    drawCrosshair();
}

void MapView::drawFloorTiles(const VisibleFloor& floor, bool translucent)
{
    const TileViewRange viewport{m_drawingState.viewport.left, m_drawingState.viewport.top,
                                 m_drawingState.viewport.right, m_drawingState.viewport.bottom};
    const Position& camera = m_drawingState.cachedCameraPosition;
    // A creature stepping onto the square to the right and above is drawn over this tile: a run of such tiles is
    // drawn from its last tile back, so each walker lands above the squares it leaves.
    std::vector<Tile*> run;
    const std::vector<TilePtr>& tiles = floor.tiles;
    for (size_t i = 0; i < tiles.size(); ++i) {
        Tile& tile = *tiles[i];
        uint32_t flags = DrawThings;
        if (!m_drawViewportEdgeActive && !tile.canRender(flags, camera, viewport)) continue;
        run.push_back(&tile);

        const Position& position = tile.getPosition();
        // The square to the right and above. The next list entry is tried first, which saves a map
        // lookup when it is that square.
        const Position next = position.translated(1, -1);
        const Tile* neighbor = nullptr;
        if (i + 1 < tiles.size() && tiles[i + 1]->getPosition() == next)
            neighbor = tiles[i + 1].get();
        else
            neighbor = g_map.getTile(next).get();
        // The tile waits in the run while its neighbour has a walker. If A's neighbour is B and
        // B's is C, with walkers on B and C and none beyond, the order drawn is C, B, A.
        if (neighbor && neighbor->hasWalkingCreatures()) continue;

        for (auto it = run.rbegin(); it != run.rend(); ++it) {
            Tile& drawn = **it;
            if (translucent)
                g_drawPool.setOpacity(isInTransparentRange(drawn.getPosition()) ? kSeeThroughOpacity
                                                                                : kTranslucentOpacity);
            drawn.draw(transformPositionTo2D(drawn.getPosition()), flags, nullptr);
            // Going back to 1 cannot undo a floor fade, because fading and see-through floors
            // belong to different view modes.
            if (translucent) g_drawPool.setOpacity(1.0f);
        }
        run.clear();
    }
}

void MapView::drawCrosshair()
{
    const PlatformWindow& window = m_mouse->getWindow();
    Point mouse = window.getMousePosition();
    const float density = window.getDisplayDensity();
    // The mouse comes in interface points but the rectangle is in pixels: at density 2, (100, 50)
    // becomes (200, 100).
    mouse = Point(static_cast<int>(static_cast<float>(mouse.x) * density),
                  static_cast<int>(static_cast<float>(mouse.y) * density));
    if (!m_drawingState.rect.contains(mouse)) {
        // Once the mouse has left the view, its square is made invalid and the tile gives up its
        // selection.
        if (m_highlightTile) {
            m_mousePosition = Position();
            releaseHighlightTile();
        }
        return;
    }
    if (!m_crosshairTexture || !m_mousePosition.isValid()) return;
    const Rect dest(transformPositionTo2D(m_mousePosition), Size(m_tileSize, m_tileSize));
    g_drawPool.addTexturedRect(dest, m_crosshairTexture, crosshairFrame(m_crosshairTexture->getSize(), g_clock.millis()));
}

void MapView::drawCreatureInformation()
{
    const ProfileScope profile(Profiler::MapDrawCreatureInformation);
    float scale = g_app.getCreatureInformationScale();
    if (m_scaleCreatureInformationByView) {
        const float shown = static_cast<float>(g_gameConfig.getSpriteSize()) * static_cast<float>(m_visibleDimension.width());
        // The ratio of shown width to unscaled width: 15 tiles of 32 pixels make 480, so a
        // rectangle 960 wide gives 2, and a density of 2 brings that back to 1. A width of zero
        // falls back to 1.
        scale = shown > 0.0f ? static_cast<float>(m_drawingState.rect.width()) / shown : 1.0f;
        const float density = g_window.getDisplayDensity();
        if (density > 0.0f) scale /= density;
        // Stored in the application too, which is why switching this option off has to put the
        // scale back to 1.
        g_app.setCreatureInformationScale(scale);
    }
    g_drawPool.scale(scale);

    const uint8_t ownFlags = creatureInformationFlags(true);
    const uint8_t otherFlags = creatureInformationFlags(false);

    const bool translucent = m_floorViewMode == Mwk::FloorViewAlwaysWithTransparency;
    Position projected = m_drawingState.cachedCameraPosition;
    // Covering is judged up to the highest drawn floor when floors are translucent and the camera
    // can be lifted there, otherwise up to the first visible floor.
    const bool canMoveUp = translucent && projected.coveredUp(projected.z - m_floorMin);
    const auto referenceFloor = static_cast<int8_t>(canMoveUp ? m_floorMin : m_cachedFirstVisibleFloor);

    const Position& camera = m_drawingState.cachedCameraPosition;
    const AwareRange& viewport = m_drawingState.viewport;
    for (const auto& [id, creature] : g_map.getKnownCreatures()) {
        const Position& position = creature->getPosition();
        if (position.z != camera.z) continue;
        // The viewport is wider than what is shown, so its margin is trimmed: left 8 and right 9
        // around camera x 100 leave 93 to 107, which is 15 columns.
        if (position.x < camera.x - (viewport.left - 1) || position.x > camera.x + (viewport.right - 2) ||
            position.y < camera.y - (viewport.top - 1) || position.y > camera.y + (viewport.bottom - 2))
            continue;
        const TilePtr tile = creature->getTile();
        if (!tile) continue;
        bool covered = tile->isCovered(referenceFloor);
        // A creature under the see-through part of a floor can be seen, so it counts as uncovered.
        if (covered && translucent && isInTransparentRange(position)) covered = false;
        creature->setCovered(covered);
        creature->drawInformation(m_drawingState, transformPositionTo2D(position),
                                  creature->isLocalPlayer() ? ownFlags : otherFlags);
    }
}

// Names and bars of the player's own character need both the general switch and the own one. The
// two branches are not symmetrical: other creatures have no separate mana or harmony switch, and
// their icons have a switch of their own, while the player's icons go with the marks.
uint8_t MapView::creatureInformationFlags(bool localPlayer) const
{
    uint8_t flags = DrawThings;
    if (localPlayer) {
        if (m_drawNames && m_drawOwnName) flags |= kInformationNames;
        if (m_drawHealthBars && m_drawOwnHealthBars) flags |= kInformationHealthBar;
        if (m_drawManaBar && m_drawOwnManaBar) flags |= kInformationManaBar;
        if (m_drawHarmony && m_drawOwnHarmonyBar) flags |= kInformationHarmonyBar;
        if (m_drawOwnMarks) flags |= kInformationMarks | kInformationIcons;
        return flags;
    }
    if (m_drawNames && m_drawOtherNames) flags |= kInformationNames;
    if (m_drawHealthBars && m_drawOtherHealthBars) flags |= kInformationHealthBar;
    if (m_drawManaBar) flags |= kInformationManaBar;
    if (m_drawHarmony) flags |= kInformationHarmonyBar;
    if (m_drawOtherMarks) flags |= kInformationMarks;
    if (m_drawOtherNpcIcons) flags |= kInformationIcons;
    return flags;
}

void MapView::drawLights()
{
    const ProfileScope profile(Profiler::MapDrawLights);
    const Position& camera = m_drawingState.cachedCameraPosition;
    // This is the world square at the framebuffer's top-left on the camera's floor: camera x 100
    // with a centre offset of 9 gives 91.
    m_lightView->setWorldOffset(Point(camera.x, camera.y) - m_virtualCenterOffset);
    // The request is taken and lowered before the tiles are visited, so one raised later in the
    // pass is kept for the next frame.
    const bool resetCover = m_resetLightCover;
    m_resetLightCover = false;

    for (int z = m_floorMax; z >= m_floorMin; --z) {
        const auto floorIndex = static_cast<uint8_t>(z);
        const float fade = floorFadeLevel(floorIndex);
        if (fade == 0.0f) break;
        const VisibleFloor& floor = m_floors[floorIndex];

        // Floors still fading out cast no shade.
        if (m_fadeDirection != 2 || fade >= 1.0f) {
            const bool seeThrough = canSeeThroughFloor(floorIndex);
            for (const TilePtr& tile : floor.shadeTiles) {
                // Squares drawn see-through must not shade what shows through them.
                if (seeThrough && isInTransparentRange(tile->getPosition())) continue;
                m_lightView->setShade(transformPositionTo2D(tile->getPosition()));
            }
        }
        for (const TilePtr& tile : floor.tiles) {
            // The reset has to come before isCovered(0) asks about the same floor below.
            if (resetCover) tile->resetCoveredCache(0);
            const Point point = transformPositionTo2D(tile->getPosition());
            m_lightView->setCellCovered(point, tile->isCovered(0));
            tile->drawLight(point, m_lightView.get());
        }
        // Flags of 0 with a light view record just the light; drawFloor passes DrawThings and no
        // light view for the picture.
        for (const MissilePtr& missile : g_map.getFloorMissiles(floorIndex))
            missile->draw(transformPositionTo2D(missile->getPosition()), 0, m_lightView.get());
    }
}

void MapView::drawForeground(const Rect& dest)
{
    const Position& camera = m_drawingState.cachedCameraPosition;

    const float staticScale = g_app.getStaticTextScale();
    g_drawPool.scale(staticScale);
    // The loop runs over a copy, so a change to the map's list while a text is drawn cannot break
    // the iteration.
    for (const StaticTextPtr& text : std::vector(g_map.getStaticTexts())) {
        // Texts that no creature speaks belong to their tile, which draws them below.
        if (text->getMessageMode() == 0) continue;
        Point point = screenPointOf(text->getPosition(), dest);
        // The pool's scale also applies to positions, so it is divided out first: at scale 2,
        // (200, 100) is passed as (100, 50) and still lands on (200, 100).
        if (staticScale != 1.0f) {
            point = Point(static_cast<int>(static_cast<float>(point.x) / staticScale),
                          static_cast<int>(static_cast<float>(point.y) / staticScale));
        }
        text->drawText(point, dest);
    }

    g_drawPool.scale(g_app.getAnimatedTextScale());
    for (const AnimatedTextPtr& text : std::vector(g_map.getAnimatedTexts())) {
        if (text->getPosition().z != camera.z) continue;
        text->drawText(screenPointOf(text->getPosition(), dest), dest);
    }

    // Tile texts are drawn unscaled, so the animated text scale is cleared first.
    g_drawPool.scale(1.0f);
    for (const TilePtr& tile : m_foregroundTiles)
        tile->drawTexts(screenPointOf(tile->getPosition(), dest) + Point(0, 5));
}
