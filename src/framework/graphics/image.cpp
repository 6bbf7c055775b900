/*
 * Builds pixel buffers, edits them in place and reduces them to mipmap levels. The constructors
 * size the buffer with byteCount and add it to the two process-wide counters, and the destructor
 * takes it off again. nextMipmap, which swaps in a smaller buffer, corrects the byte total itself.
 * The setPixel overloads lead to the one that takes raw bytes, where the range is checked.
 */
#include "framework/graphics/image.h"

#include "framework/geometry/color.h"

#include <algorithm>
#include <cstring>

// Relaxed order is enough for both counters: they are only statistics, and no other data is
// published through them.
std::atomic<uint64_t> Image::s_instanceCount{0};
std::atomic<uint64_t> Image::s_totalBytes{0};

namespace {
size_t byteCount(const Size& size, int channels)
{
    // Negative values become 0 before the cast, since -1 as a size_t would be a huge number. 32 ×
    // 32 with 4 channels gives 4096.
    return static_cast<size_t>(std::max(size.width(), 0)) * static_cast<size_t>(std::max(size.height(), 0)) *
           static_cast<size_t>(std::max(channels, 0));
}

// The qualifying samples of a mipmap texel: alpha above 15 takes part in the colour average.
constexpr int kMinCountedAlpha = 16;

// Averages `count` source pixels of 4 bytes into one: the colour of those whose alpha counts, the alpha of
// those summed and divided by the number of source pixels.
void averagePixels(const uint8_t* const* sources, int count, uint8_t* out)
{
    int red = 0, green = 0, blue = 0, alpha = 0, counted = 0;
    for (int i = 0; i < count; ++i) {
        const uint8_t* pixel = sources[i];
        if (pixel[3] < kMinCountedAlpha) continue;
        red += pixel[0];
        green += pixel[1];
        blue += pixel[2];
        alpha += pixel[3];
        ++counted;
    }
    // Two opaque pixels with red 200 and 100 beside two transparent ones give red 300 / 2 = 150
    // and alpha 510 / 4 = 127: the edge fades, but hidden colours do not tint it. With no counted
    // pixel the colour is 0, which avoids dividing by zero.
    out[0] = static_cast<uint8_t>(counted ? red / counted : 0);
    out[1] = static_cast<uint8_t>(counted ? green / counted : 0);
    out[2] = static_cast<uint8_t>(counted ? blue / counted : 0);
    out[3] = static_cast<uint8_t>(alpha / count);
}
} // namespace

// When given, pixels must point to at least byteCount bytes; that many are read without a check.
Image::Image(const Size& size, int channels, const uint8_t* pixels)
    : m_pixels(pixels ? std::vector<uint8_t>(pixels, pixels + byteCount(size, channels))
                      : std::vector<uint8_t>(byteCount(size, channels))),
      m_size(size), m_channels(channels)
{
    s_instanceCount.fetch_add(1, std::memory_order_relaxed);
    s_totalBytes.fetch_add(m_pixels.size(), std::memory_order_relaxed);
}

Image::Image(const Size& size, int channels, std::vector<uint8_t>&& pixels)
    : m_pixels(std::move(pixels)), m_size(size), m_channels(channels)
{
    // Makes the buffer match the size that the other methods compute their offsets from; a short
    // one is filled up with zeros, a long one is cut.
    m_pixels.resize(byteCount(size, channels));
    s_instanceCount.fetch_add(1, std::memory_order_relaxed);
    s_totalBytes.fetch_add(m_pixels.size(), std::memory_order_relaxed);
}

Image::~Image()
{
    s_instanceCount.fetch_sub(1, std::memory_order_relaxed);
    // Takes off the buffer's present size, so code that resizes m_pixels must adjust s_totalBytes
    // as well or the total drifts.
    s_totalBytes.fetch_sub(m_pixels.size(), std::memory_order_relaxed);
}

void Image::flipVertically()
{
    if (m_pixels.empty()) return;
    const size_t rowBytes = static_cast<size_t>(std::max(getWidth(), 0)) * static_cast<size_t>(m_channels);
    const int height = std::max(getHeight(), 0);
    // Row y trades places with row height - 1 - y. Stopping halfway keeps the pairs from being
    // swapped back: of 5 rows, 0 and 4 change places, then 1 and 3, and row 2 stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(m_pixels.begin() + y * rowBytes, m_pixels.begin() + (y + 1) * rowBytes,
                         m_pixels.begin() + (height - 1 - y) * rowBytes);
}

void Image::setOpacity(uint8_t alpha)
{
    if (m_channels != 4) return;
    for (size_t i = 3; i < m_pixels.size(); i += 4)
        m_pixels[i] = alpha;
}

void Image::blit(const Point& point, const ImagePtr& source)
{
    if (!source || source->m_pixels.empty() || source->m_channels != 4 || m_channels != 4) return;
    const int sourceWidth = source->getWidth();
    const int sourceHeight = source->getHeight();
    for (int row = 0; row < sourceHeight; ++row) {
        const int y = point.y + row;
        // Clipping row by row and column by column allows a negative point: at x = -3 the first
        // three source columns are skipped.
        if (y < 0 || y >= getHeight()) continue;
        for (int column = 0; column < sourceWidth; ++column) {
            const int x = point.x + column;
            if (x < 0 || x >= getWidth()) continue;
            const uint8_t* pixel = &source->m_pixels[(static_cast<size_t>(row) * sourceWidth + column) * 4];
            if (pixel[3] == 0) continue;
            // Replaces the whole pixel, alpha included. Nothing is blended, so a half-transparent
            // source pixel wipes out what was there.
            std::memcpy(&m_pixels[(static_cast<size_t>(y) * getWidth() + x) * 4], pixel, 4);
        }
    }
}

bool Image::nextMipmap()
{
    const int width = getWidth();
    const int height = getHeight();
    if ((width == 1 && height == 1) || m_pixels.empty() || m_channels != 4) return false;

    // Odd sizes round down: a width of 5 becomes 2, and the last source column enters no block. A
    // side of 1 stays 1.
    const int newWidth = width < 2 ? 1 : width / 2;
    const int newHeight = height < 2 ? 1 : height / 2;
    std::vector<uint8_t> pixels(static_cast<size_t>(newWidth) * newHeight * 4, 255);
    const auto at = [&](int x, int y) { return &m_pixels[(static_cast<size_t>(y) * width + x) * 4]; };
    for (int y = 0; y < newHeight; ++y) {
        for (int x = 0; x < newWidth; ++x) {
            uint8_t* out = &pixels[(static_cast<size_t>(y) * newWidth + x) * 4];
            // Once a side is 1, a 2 × 2 block would reach into a row or column that does not
            // exist, so pairs along the other side are averaged instead: 4 × 1 goes to 2 × 1, then
            // 1 × 1.
            if (width != 1 && height != 1) {
                const uint8_t* sources[] = {at(2 * x, 2 * y), at(2 * x + 1, 2 * y), at(2 * x, 2 * y + 1),
                                            at(2 * x + 1, 2 * y + 1)};
                averagePixels(sources, 4, out);
            } else if (height == 1) {
                const uint8_t* sources[] = {at(2 * x, 0), at(2 * x + 1, 0)};
                averagePixels(sources, 2, out);
            } else {
                const uint8_t* sources[] = {at(0, 2 * y), at(0, 2 * y + 1)};
                averagePixels(sources, 2, out);
            }
        }
    }

    // Must precede the move, while both vectors still have their sizes. Going from 64 × 64 to 32 ×
    // 32 takes off 16,384 bytes and adds 4,096.
    s_totalBytes.fetch_sub(m_pixels.size(), std::memory_order_relaxed);
    s_totalBytes.fetch_add(pixels.size(), std::memory_order_relaxed);
    m_pixels = std::move(pixels);
    m_size = {newWidth, newHeight};
    return true;
}

void Image::setPixel(int x, int y, const Color& color)
{
    setPixel(x, y, color.rgba());
}

void Image::setPixel(int x, int y, uint32_t rgba)
{
    // 0x80FF0000 becomes the bytes 00, 00, FF, 80: full blue with alpha 128.
    const uint8_t bytes[4] = {static_cast<uint8_t>(rgba), static_cast<uint8_t>(rgba >> 8),
                              static_cast<uint8_t>(rgba >> 16), static_cast<uint8_t>(rgba >> 24)};
    // The overload called here copies m_channels bytes, and this array has only four.
    if (m_channels <= 4) setPixel(x, y, bytes);
}

void Image::setPixel(int x, int y, const uint8_t* pixel)
{
    // The range test is on the offset as a whole, not on x: in an image 10 pixels wide, x = 12 at
    // y = 0 addresses pixel 2 of row 1. The 64-bit arithmetic keeps large coordinates from
    // overflowing an int.
    const int64_t offset = (static_cast<int64_t>(x) + static_cast<int64_t>(y) * getWidth()) * m_channels;
    if (offset < 0 || m_channels <= 0 || offset + m_channels > static_cast<int64_t>(m_pixels.size())) return;
    std::memcpy(&m_pixels[static_cast<size_t>(offset)], pixel, static_cast<size_t>(m_channels));
}

void Image::swapRedBlue()
{
    if (m_channels < 3) return;
    // Written as i + 2 < size because size - 2 would wrap around on an empty buffer.
    for (size_t i = 0; i + 2 < m_pixels.size(); i += static_cast<size_t>(m_channels))
        std::swap(m_pixels[i], m_pixels[i + 2]);
}
