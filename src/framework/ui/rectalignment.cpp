/*
 * Computes both centred start positions up front, then picks the pair of coordinates that fits the
 * alignment and moves a copy of the rect there. The input rect is never changed.
 */
#include "framework/ui/rectalignment.h"

namespace {
int centredStart(int parentStart, int parentEnd, int start, int end)
{
    // Each half is cut to a whole number separately: a parent from 0 to 10 and a length of 5 give
    // 5 - 2 = 3. A length of 20 gives -5, so a rect that is too large hangs over both ends.
    return (parentStart + parentEnd) / 2 - (end - start) / 2;
}
} // namespace

Rect alignRectIn(const Rect& rect, const Rect& parent, Fw::AlignmentFlag align)
{
    // This is the distance between the edges, so parent.x2 - width brings the right edges
    // together: with parent.x2 at 100, a rect from 10 to 30 moves to 80.
    const int width = rect.x2 - rect.x1;
    const int height = rect.y2 - rect.y1;
    const int centreX = centredStart(parent.x1, parent.x2, rect.x1, rect.x2);
    const int centreY = centredStart(parent.y1, parent.y2, rect.y1, rect.y2);
    Rect aligned = rect;
    switch (align) {
    case Fw::AlignTopLeft:
        aligned.moveTo(parent.x1, parent.y1);
        break;
    case Fw::AlignTopRight:
        aligned.moveTo(parent.x2 - width, parent.y1);
        break;
    case Fw::AlignBottomLeft:
        aligned.moveTo(parent.x1, parent.y2 - height);
        break;
    case Fw::AlignBottomRight:
        aligned.moveTo(parent.x2 - width, parent.y2 - height);
        break;
    case Fw::AlignTopCenter:
        aligned.moveTo(centreX, parent.y1);
        break;
    case Fw::AlignBottomCenter:
        aligned.moveTo(centreX, parent.y2 - height);
        break;
    case Fw::AlignLeftCenter:
        aligned.moveTo(parent.x1, centreY);
        break;
    case Fw::AlignRightCenter:
        aligned.moveTo(parent.x2 - width, centreY);
        break;
    case Fw::AlignCenter:
        aligned.moveTo(centreX, centreY);
        break;
    default:
        break;
    }
    return aligned;
}
