#pragma once

#include "framework/geometry/point.h"
#include "framework/geometry/rect.h"

#include <cstdint>

class Thing;

// A widget background more transparent than this is not drawn under the thing.
constexpr float kShownBackgroundAlpha = 0.003f;

// Interface widgets show a thing by drawing it into a square framebuffer and scaling that picture into their
// own rectangle, so that a thing larger than a sprite fits whole.

// The side of the square: the thing's exact size, at least the game's sprite size.
int framedThingSize(Thing& thing);
// Where the thing is drawn inside a square of that side: its bottom-right sprite, moved by its displacement.
Point framedThingOrigin(Thing& thing, int size);
// Draws the thing into a square of its size and releases the picture into dest, into the current pool.
void drawFramedThing(Thing& thing, const Rect& dest);
