#pragma once

#include "client/game-objects/position.h"
#include "client/map/awarerange.h"
#include "framework/geometry/point.h"
#include "framework/geometry/rect.h"

// What a map view's passes read of it for one frame, kept together so that the creature-information pass can
// hand the whole record to each creature it draws.
struct MapViewDrawingState
{
    // The view's place on the screen.
    Rect rect;
    // The part of the map framebuffer that the view shows.
    Rect framebufferSource;
    Point sourceOrigin;
    // Screen pixels per framebuffer pixel, and framebuffer pixels per sprite pixel; set by the view's geometry
    // before any pass reads them.
    float scaleX{1.0f};
    float scaleY{1.0f};
    float scaleFactor{1.0f};
    Position cachedCameraPosition;
    AwareRange viewport;
};
