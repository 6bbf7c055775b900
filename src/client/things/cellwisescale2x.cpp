/*
 * Doubles an image in both directions, choosing each of a pixel's four output pixels by comparing
 * its direct neighbours. Neighbour positions are clamped to the pixel's own cell, so cells never
 * influence each other. Pixels are handled as whole 32-bit values, alpha included.
 */
#include "client/things/cellwisescale2x.h"

#include "framework/graphics/image.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

uint32_t pixelAt(const uint8_t* pixels, int width, int x, int y)
{
    // memcpy reads the four bytes without requiring the pointer to be aligned for uint32_t.
    uint32_t value;
    std::memcpy(&value, pixels + (static_cast<size_t>(y) * width + x) * 4, 4);
    return value;
}

} // namespace

ImagePtr cellwiseScale2x(const Image& image, const Size& cell)
{
    const int width = image.getWidth();
    const int height = image.getHeight();
    // A cell side of 0 would divide by zero below and keep the column loop from advancing.
    const int cellWidth = std::max(cell.width(), 1);
    const int cellHeight = std::max(cell.height(), 1);
    auto scaled = std::make_shared<Image>(Size(width * 2, height * 2));
    scaled->setZeroBytes(image.hasZeroBytes());
    const uint8_t* in = image.getPixelData();
    uint8_t* out = scaled->getPixelData();
    const size_t outStride = static_cast<size_t>(width) * 2 * 4;
    for (int y = 0; y < height; ++y) {
        const int cellTop = y - y % cellHeight;
        // The last cell may be cut short: with height 80 and cells of 32, row 70 belongs to rows
        // 64 to 79.
        const int cellBottom = std::min(cellTop + cellHeight, height) - 1;
        const int up = std::max(y - 1, cellTop);
        const int down = std::min(y + 1, cellBottom);
        uint8_t* row0 = out + static_cast<size_t>(y) * 2 * outStride;
        uint8_t* row1 = row0 + outStride;
        for (int cellLeft = 0; cellLeft < width; cellLeft += cellWidth) {
            const int cellRight = std::min(cellLeft + cellWidth, width) - 1;
            for (int x = cellLeft; x <= cellRight; ++x) {
                const uint32_t e = pixelAt(in, width, x, y);
                const uint32_t b = pixelAt(in, width, x, up);
                const uint32_t h = pixelAt(in, width, x, down);
                const uint32_t d = pixelAt(in, width, std::max(x - 1, cellLeft), y);
                const uint32_t f = pixelAt(in, width, std::min(x + 1, cellRight), y);
                uint32_t e0 = e, e1 = e, e2 = e, e3 = e;
                // Corners change only where neither opposite pair matches. If up and left are both
                // red, and down and right are both blue, the top left output turns red, the bottom
                // right blue, and the other two keep the centre's colour.
                if (b != h && d != f) {
                    e0 = b == d ? d : e;
                    e1 = b == f ? f : e;
                    e2 = d == h ? d : e;
                    e3 = h == f ? f : e;
                }
                const uint32_t top[2] = {e0, e1};
                const uint32_t bottom[2] = {e2, e3};
                std::memcpy(row0 + static_cast<size_t>(x) * 8, top, 8);
                std::memcpy(row1 + static_cast<size_t>(x) * 8, bottom, 8);
            }
        }
    }
    return scaled;
}
