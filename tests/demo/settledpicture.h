#pragma once

#include "framework/geometry/rect.h"
#include "framework/graphics/declarations.h"

#include <optional>
#include <vector>

// Decides, from a run of screenshots taken one after another, which one shows the screen after the last
// input took effect: one that agrees with the shot before it outside the ignored rectangles. A screenshot
// reads the frame drawn last, which on a slow machine can still be one recorded before the input, so two
// reads of that one frame agree and prove nothing. Where an area changes every frame (`ticking`, an ignored
// animation), a picture counts only once two new frames were drawn since the first shot: the first of them
// may still have been recorded before the key that asked for it.
class SettledPicture
{
public:
    SettledPicture(std::vector<Rect> ignored, std::optional<Rect> ticking);

    // True when `next` is the settled picture.
    bool offer(const ImagePtr& next);

private:
    std::vector<Rect> m_ignored;
    std::optional<Rect> m_ticking;
    ImagePtr m_previous;
    int m_newFrames = 0;
};
