#pragma once

#include "framework/geometry/rect.h"
#include "framework/geometry/size.h"
#include "framework/ui/boxedges.h"

#include <vector>

// One part of a widget's image: where it goes on the screen and the texels it shows there.
struct ImagePiece
{
    Rect destination;
    Rect source;
};

// A nine-slice frame over the destination from the source area of the texture: the corners keep their size,
// the edges and the centre fill what lies between them. Pieces that would show nothing (a side without a
// border, a centre squeezed out by borders larger than the destination or the source) are left out, so every
// piece has a destination and a source of at least one pixel.
std::vector<ImagePiece> nineSlicePieces(const Rect& destination, const Rect& source, const BoxEdges<int32_t>& borders);

// The largest centred part of the whole texture that has the destination's aspect ratio; the whole texture
// for a destination without area.
Rect fixedRatioSource(const Size& texture, const Size& destination);
