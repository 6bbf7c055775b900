/*
 * Computes where a creature's name and health bar go on the screen. informationAnchor turns a map
 * point into a screen point, and informationFrame builds both rectangles around it, separates
 * them, keeps them in the view and separates them again where an edge moved one.
 */
#include "client/game-objects/creatureinformation.h"

#include "client/map/mapviewdrawingstate.h"

namespace {

// Moved so that its top row is `top`, its height kept.
void moveTop(Rect& rect, int top)
{
    rect.translate(0, top - rect.y1);
}

} // namespace

Point informationAnchor(const MapViewDrawingState& view, const Point& dest, const Point& offset)
{
    const auto x = static_cast<float>(dest.x - view.sourceOrigin.x + static_cast<int>(offset.x * view.scaleFactor));
    const auto y = static_cast<float>(dest.y - view.sourceOrigin.y + static_cast<int>(offset.y * view.scaleFactor));
    return {view.rect.x1 + static_cast<int>(x * view.scaleX), view.rect.y1 + static_cast<int>(y * view.scaleY)};
}

InformationFrame informationFrame(const MapViewDrawingState& view, const InformationFrameRequest& request)
{
    Point p = request.anchor;
    const float k = request.informationScale;
    if (k != 1.0f) {
        // This amounts to dividing the anchor by the scale: at 2, 300 becomes 150.
        const float shrink = 1.0f - 1.0f / k;
        p = Point(static_cast<int>(p.x - p.x * shrink), static_cast<int>(p.y - p.y * shrink));
    }

    const int width = request.nameSize.width();
    const int height = request.nameSize.height();
    // An anchor x of 100 gives columns 84 to 114, 31 in all with both ends included.
    const int barLeft = static_cast<int>(p.x - 15.5);
    Rect bar = Rect::fromCorners(barLeft, p.y - request.barOffset, barLeft + 30, p.y - request.barOffset + 3);
    const int nameLeft = static_cast<int>(p.x - width * 0.5);
    const int nameTop = p.y - request.nameOffset;
    Rect name = Rect::fromCorners(nameLeft, nameTop, nameLeft + width - 1, nameTop + height - 1);
    // With anchor y 100, the default offsets and a name 14 high, the name ends at 101 and the bar
    // moves from 100 to 103.
    if (bar.y1 - name.y2 < 2) moveTop(bar, name.y2 + 2);

    if (k == 1.0f) {
        bar.bind(view.rect);
        name.bind(view.rect);
    }

    // How far the bar and the name keep apart where the view's edge pushed one of them.
    auto edgeOffset = static_cast<uint8_t>(static_cast<int>(12 * view.scaleFactor));
    if (request.localPlayer) edgeOffset = static_cast<uint8_t>(static_cast<int>(2 * view.scaleFactor * edgeOffset));
    if (name.y1 == view.rect.y1) moveTop(bar, name.y1 + edgeOffset);
    if (bar.y2 == view.rect.y2) moveTop(name, bar.y1 - edgeOffset);
    return {p, bar, name};
}
