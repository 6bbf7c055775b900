/*
 * Shows a thing in a widget by way of a framebuffer, whose side also decides where the thing is
 * placed in it.
 */
#include "client/widgets/framedthing.h"

#include "client/game-objects/thing.h"
#include "client/game/gameconfig.h"
#include "client/map/tileflags.h"
#include "framework/render/drawpool/drawpoolmanager.h"

#include <algorithm>

int framedThingSize(Thing& thing)
{
    return std::max<int>(thing.getExactSize(0, 0, 0, 0, 0), g_gameConfig.getSpriteSize());
}

Point framedThingOrigin(Thing& thing, int size)
{
    // A 64-pixel thing with 32-pixel sprites is drawn at (32, 32) plus its displacement.
    const int offset = size - g_gameConfig.getSpriteSize();
    return Point(offset, offset) + thing.getDisplacement();
}

void drawFramedThing(Thing& thing, const Rect& dest)
{
    const int size = framedThingSize(thing);
    g_drawPool.bindFrameBuffer(Size(size, size), Color::white);
    thing.draw(framedThingOrigin(thing, size), DrawThings, nullptr);
    g_drawPool.releaseFrameBuffer(dest);
}
