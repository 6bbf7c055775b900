/*
 * Chooses the sides of an atlas by trying pairs of powers of two that hold the rounded-up cell
 * area of all frames. The search runs up to the normal limit first and up to the larger side only
 * when that fails. smallestGrid falls back to the full square when nothing fits, so each result
 * has to pass holds.
 */
#include "client/things/texturedimension.h"

namespace {

int nextPowerOfTwo(int value)
{
    int power = 1;
    while (power < value)
        power <<= 1;
    return power;
}

Size smallestGrid(int cellWidth, int cellHeight, int64_t area, int limit)
{
    Size best(limit, limit);
    for (int g = cellWidth; g <= limit; g <<= 1)
        for (int k = cellHeight; k <= limit; k <<= 1) {
            const int64_t candidate = int64_t{g} * k;
            const int64_t current = int64_t{best.width()} * best.height();
            if (candidate < area) continue;
            // Five 1 × 1 frames with limit 16 need area 5: 1 × 8 is found first, 2 × 4 replaces it
            // as the squarer, and 4 × 2 only ties.
            if (candidate < current || (candidate == current && g + k < best.width() + best.height()))
                best = Size(g, k);
        }
    return best;
}

bool holds(const Size& grid, int cellWidth, int cellHeight, int64_t area)
{
    return grid.width() >= cellWidth && grid.height() >= cellHeight && int64_t{grid.width()} * grid.height() >= area;
}

} // namespace

Size getBestTextureDimension(int width, int height, int frames, int limit, int maxSide)
{
    const int cellWidth = nextPowerOfTwo(width);
    const int cellHeight = nextPowerOfTwo(height);
    const int64_t area = int64_t{cellWidth} * cellHeight * frames;
    const Size grid = smallestGrid(cellWidth, cellHeight, area, limit);
    if (holds(grid, cellWidth, cellHeight, area)) return grid;
    if (maxSide > limit) {
        const Size larger = smallestGrid(cellWidth, cellHeight, area, maxSide);
        if (holds(larger, cellWidth, cellHeight, area)) return larger;
    }
    return Size();
}
