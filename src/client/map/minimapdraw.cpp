/*
 * Draws the recorded minimap and converts between tiles and screen pixels. The conversions share
 * calcMapRect, which picks the tiles around the centre that fill the screen rectangle, and
 * centringOffset, which spreads the rounding error over both sides. Drawing walks the screen block
 * by block from the position getTilePoint gives, so a change to that arithmetic moves both the
 * picture and the answers to mouse positions.
 */
#include "client/game/gameconfig.h"
#include "client/map/minimap.h"
#include "framework/render/drawpool/drawpoolmanager.h"

#include <cmath>

namespace {
// The screen offset that centres a picture of `tiles` tiles in `screenSide` pixels.
int centringOffset(int tiles, float scale, int screenSide)
{
    // At scale 3 in 100 pixels, 34 tiles make 102 pixels and an offset of 1, while 33 tiles make
    // 99 and the half pixel truncates to 0.
    return static_cast<int>((static_cast<int>(tiles * scale) - screenSide) * 0.5);
}
// The first tile of the block row or column that holds `tile`, also west or north of the map's edge.
int blockStartOf(int tile)
{
    // The remainder takes the sign of `tile`, so tile -1 leaves -1, is raised to kSide - 1 and
    // gives the block start -kSide.
    const int remainder = tile % MinimapBlock::kSide;
    return tile - (remainder < 0 ? remainder + MinimapBlock::kSide : remainder);
}
} // namespace

Rect Minimap::calcMapRect(const Rect& screenRect, const Position& mapCenter, float scale)
{
    // Width rounds down and height rounds up: 100 by 100 pixels at scale 3 show 33 by 34 tiles. An
    // even count has its extra tile after the centre, as 34 rows put 16 before it and 17 after.
    const int width = static_cast<int>(screenRect.width() / scale);
    const int height = static_cast<int>(std::ceil(screenRect.height() / scale));
    return Rect(mapCenter.x - (width - 1) / 2, mapCenter.y - (height - 1) / 2, width, height);
}

Point Minimap::getTilePoint(const Position& position, const Rect& screenRect, const Position& mapCenter,
                            float scale) const
{
    if (!screenRect.isValid() || position.z != mapCenter.z) return {-1, -1};
    const Rect mapRect = calcMapRect(screenRect, mapCenter, scale);
    // Moves the point from the tile's corner to its middle; below scale 2 this is 0.
    const int halfTile = static_cast<int>(static_cast<int>(scale) * 0.5);
    return {screenRect.x1 + static_cast<int>((position.x - mapRect.x1) * scale) -
                centringOffset(mapRect.width(), scale, screenRect.width()) + halfTile,
            screenRect.y1 + static_cast<int>((position.y - mapRect.y1) * scale) -
                centringOffset(mapRect.height(), scale, screenRect.height()) + halfTile};
}

Position Minimap::getTilePosition(const Point& point, const Rect& screenRect, const Position& mapCenter,
                                  float scale) const
{
    if (!screenRect.isValid()) return {};
    const Rect mapRect = calcMapRect(screenRect, mapCenter, scale);
    // Undoes the shift of getTilePoint but not its half tile, because the division below truncates
    // each pixel inside a tile to that tile.
    const int x = point.x + centringOffset(mapRect.width(), scale, screenRect.width()) - screenRect.x1;
    const int y = point.y + centringOffset(mapRect.height(), scale, screenRect.height()) - screenRect.y1;
    return {mapRect.x1 + static_cast<int>(x / scale), mapRect.y1 + static_cast<int>(y / scale), mapCenter.z};
}

Rect Minimap::getTileRect(const Position& position, const Rect& screenRect, const Position& mapCenter,
                          float scale) const
{
    if (!screenRect.isValid() || position.z != mapCenter.z) return {};
    // The corners are inclusive, hence the 1 taken off: a sprite size of 32 at scale 1 gives a
    // side of 31, which covers 32 pixels.
    const int side = static_cast<int>(g_gameConfig.getSpriteSize() * scale) - 1;
    const Point point = getTilePoint(position, screenRect, mapCenter, scale);
    const int x1 = point.x - side / 2;
    const int y1 = point.y - side / 2;
    return Rect::fromCorners(x1, y1, x1 + side, y1 + side);
}

void Minimap::draw(const Rect& screenRect, const Position& mapCenter, float scale, const Color& color)
{
    if (!screenRect.isValid()) return;
    const Rect savedClip = g_drawPool.getClipRect();
    g_drawPool.setClipRect(screenRect);
    g_drawPool.addFilledRect(screenRect, color);

    const Rect mapRect = calcMapRect(screenRect, mapCenter, scale);
    const float blockPixels = scale * MinimapBlock::kSide;
    // The loops below truncate to whole pixels, so a block of less than one pixel could leave
    // screenX where it was and never end.
    if (blockPixels > 1 && mapCenter.isMapPosition() && mapCenter.z < m_floors.size()) {
        const Floor& floor = m_floors[mapCenter.z];
        const Position first{blockStartOf(mapRect.x1), blockStartOf(mapRect.y1), mapCenter.z};
        const Point start = getTilePoint(first, screenRect, mapCenter, scale);
        const int side = static_cast<int>(blockPixels);
        int tileY = first.y;
        for (int screenY = start.y; screenY < screenRect.y2;
             screenY = static_cast<int>(screenY + blockPixels), tileY += MinimapBlock::kSide) {
            int tileX = first.x;
            for (int screenX = start.x; screenX < screenRect.x2;
                 screenX = static_cast<int>(screenX + blockPixels), tileX += MinimapBlock::kSide) {
                if (tileX < 0 || tileX > 65535 || tileY < 0 || tileY > 65535) continue;
                const auto it = floor.find(MinimapBlock::keyOf({tileX, tileY, mapCenter.z}));
                if (it == floor.end()) continue;
                MinimapBlock& block = *it->second;
                block.update();
                if (block.getTexture())
                    g_drawPool.addTexturedRect(Rect(screenX, screenY, side, side), block.getTexture(),
                                               Rect(0, 0, MinimapBlock::kSide, MinimapBlock::kSide));
            }
        }
    }
    g_drawPool.setClipRect(savedClip);
}
