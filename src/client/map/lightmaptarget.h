#pragma once

#include "framework/geometry/rect.h"
#include "framework/geometry/size.h"
#include "framework/graphics/coordsbuffer.h"
#include "framework/graphics/declarations.h"

#include <atomic>
#include <cstdint>
#include <vector>

class PublishLock;

// The part of a light view that the render side uses: the light-map texture, the pixels waiting for it and
// the quad it is drawn with. Its drawing holds it by a shared pointer, so a light view that goes away while
// a published frame still draws it leaves this part alive until that frame is gone.
struct LightMapTarget
{
    // Under the light pool's spin lock: the texture (made on the main thread), the buffer the render side
    // uploads with its size, and whether it waits. The flag is the view's own, so that another map view's
    // upload cannot clear it.
    TexturePtr texture;
    std::vector<uint8_t> pixels;
    Size pixelsSize{-1, -1};
    std::atomic<bool> uploadPending{false};

    // Render side only.
    Rect lastDest;
    Rect lastSource;
    CoordsBuffer coords;

    // Render side: the waiting pixels into the texture, then the texture multiplied over dest from
    // source / tileSize.
    void draw(PublishLock& lock, const Rect& dest, const Rect& source, uint16_t tileSize);

private:
    void uploadWaitingPixels(PublishLock& lock);
    void rebuildCoords(const Rect& dest, const Rect& source, uint16_t tileSize);
};
