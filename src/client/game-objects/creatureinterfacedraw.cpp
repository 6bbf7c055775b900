/*
 * Draws a creature's look into a square framebuffer and places it in an interface rectangle,
 * filling it or, with a size given, a square at its top left. It reuses the map's internalDraw and
 * mark or highlight pass.
 */
#include "client/game-objects/creature.h"
#include "client/game-objects/mountrideroffset.h"
#include "client/game/gameconfig.h"
#include "framework/render/drawpool/drawpoolmanager.h"

#include <algorithm>
#include <cstdlib>

void Creature::draw(const Rect& destRect, uint8_t size, bool center, bool autoFit)
{
    if (!canDraw(Color::white) || !g_drawPool.hasCurrentPool()) return;
    const int spriteSize = g_gameConfig.getSpriteSize();
    const int exact = getExactSize(0, 0, 0, 0, 0);
    const int frame = g_gameConfig.isUseCropSizeForUIDraw() ? exact : std::max<int>(exact, getRealSize());
    const int box = autoFit ? std::max(frame, spriteSize) : 2 * spriteSize;

    // The buffer leaves room for the rider's offset on its mount.
    const Point rider = mountRiderOffset(m_outfit.getMount(), m_patternX);
    const int side = box + std::max(std::abs(rider.x), std::abs(rider.y));
    g_drawPool.bindFrameBuffer(Size(side, side), Color::white);

    // With a sprite and frame of 32 in a box of 64, centring gives 16 and the other case 32.
    const int base = center ? (box - frame) / 2 - spriteSize + frame : box - spriteSize;
    const Point displacement = getDisplacement();
    // Only negative rider offsets need room before the look.
    const Point point(displacement.x + base + std::max(-rider.x, 0), displacement.y + base + std::max(-rider.y, 0));
    internalDraw(point, Color::white);
    drawMarkOrHighlight(point);

    g_drawPool.releaseFrameBuffer(size == 0 ? destRect : Rect(destRect.topLeft(), Size(size, size)));
}
