/*
 * Picks the frame from the texture's size and the clock alone, keeping no state.
 */
#include "client/map/crosshairframe.h"

namespace {

constexpr int64_t kFrameMillis = 100;

} // namespace

Rect crosshairFrame(const Size& textureSize, int64_t millis)
{
    const int width = textureSize.width();
    const int height = textureSize.height();
    if (height < 1 || width < 2 * height || width % height != 0) return Rect(0, 0, width, height);
    const int frames = width / height;
    // A 128x32 strip at 650 ms: 6 % 4 gives frame 2, at x 64.
    const auto frame = static_cast<int>((millis / kFrameMillis) % frames);
    return Rect(frame * height, 0, height, height);
}
