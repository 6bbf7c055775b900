#pragma once

#include "framework/geometry/size.h"
#include "framework/graphics/declarations.h"

#include <cstdint>

// High-resolution images that replace a built atlas at twice its size, read from "/images/hd/". Each answers
// the replacement or null; refusals are logged as each kind's rules say.

// "/images/hd/outfits/<id>/<phase>.png", when it is exactly twice the atlas.
ImagePtr loadHdOutfit(uint16_t id, int phase, const Size& atlasSize);
// "/images/hd/items/<id>/<phase>.png", when it is exactly twice the atlas; other sizes are refused silently.
ImagePtr loadHdItem(uint16_t id, int phase, const Size& atlasSize);
// The items' image of a ground, at most 2048 pixels a side, reduced to twice the atlas when it is a larger
// image of the same shape; refused unless the result is exactly twice the atlas and wholly opaque.
ImagePtr loadHdGroundMaterial(uint16_t id, int phase, const Size& atlasSize);

// Each target pixel the per-channel integer mean of the source block it covers; four-channel images.
ImagePtr boxReduce(const Image& source, const Size& target);
