/*
 * Compares each screenshot with the one before it and reports when the two agree outside the
 * ignored rectangles. The object carries the previous shot and a count of new frames from call to
 * call, so shots must be offered in the order they were taken.
 */
#include "settledpicture.h"

#include "framework/graphics/image.h"
#include "support/referenceimage.h"

#include <algorithm>
#include <utility>

namespace {

// Whether two pictures of one size show the same pixels inside `area`.
bool sameInside(const Image& a, const Image& b, const Rect& area)
{
    // One width serves both pictures, so the caller must have compared their sizes first.
    const size_t width = static_cast<size_t>(a.getSize().width());
    const size_t rowBytes = static_cast<size_t>(area.width()) * 4;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const size_t rowStart = (static_cast<size_t>(y) * width + static_cast<size_t>(area.left())) * 4;
        if (!std::equal(a.getPixels().begin() + rowStart, a.getPixels().begin() + rowStart + rowBytes,
                        b.getPixels().begin() + rowStart))
            return false;
    }
    return true;
}

} // namespace

SettledPicture::SettledPicture(std::vector<Rect> ignored, std::optional<Rect> ticking)
    : m_ignored(std::move(ignored)), m_ticking(ticking)
{
}

bool SettledPicture::offer(const ImagePtr& next)
{
    const ImagePtr previous = std::exchange(m_previous, next);
    if (!previous) return false;
    if (previous->getSize() != next->getSize()) {
        m_newFrames = 0;
        return false;
    }
    const bool newFrame = !m_ticking || !sameInside(*previous, *next, *m_ticking);
    if (newFrame) ++m_newFrames;
    // The current shot must itself be a new frame, even after two were counted: a second read of
    // one frame agrees with itself.
    const bool framesDrawnAfterTheInput = !m_ticking || (newFrame && m_newFrames >= 2);
    return framesDrawnAfterTheInput && countDifferingPixels(*previous, *next, 0, m_ignored) == 0;
}
