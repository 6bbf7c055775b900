/*
 * Computes a light map on the CPU, four bytes for each map cell. computeLightMap checks the sizes,
 * then fillAmbient overwrites every cell with the covered or the global colour, the latter dimmed
 * by moving clouds, and addSources raises the channels near each light. That order matters,
 * because the second pass takes the maximum of what it finds and its own light. Nothing is kept
 * between calls: the clouds move only through the time and offset in the input.
 */
#include "client/map/lightmap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

// Plain ints, so that the cloud factor can be applied before the values are narrowed to bytes.
struct Channels
{
    int red;
    int green;
    int blue;
};

Channels channelsOf(const Color& color)
{
    return {static_cast<int>(color.r() * 255), static_cast<int>(color.g() * 255), static_cast<int>(color.b() * 255)};
}

// The moving shadow over uncovered cells: a sum of three travelling waves of the world position and the
// frame time, darkening only (its positive half is cut off).
class CloudPattern
{
public:
    CloudPattern(int64_t cloudTime, float amount, const Point& worldOffset) : m_amount(amount), m_offset(worldOffset)
    {
        // The modulus is the least common multiple of the three wave periods (2881 x 15500 = 2077
        // x 21500 = 1333 x 33500), so the phases run on unbroken when the time wraps. Change a
        // period and this number has to follow.
        const int64_t time = cloudTime % 44'655'500;
        const auto t = static_cast<float>(time);
        // The drifts are the same for every cell, so they are worked out once; they stay separate
        // because factorAt adds them in a set order.
        m_uDrift = t * 0.001f * 0.5f;
        m_uBack = t / 950.0f;
        m_vSwing = std::sin(t * 0.001f / 120.0f) * 120.0f;
        m_vBack = t / 10000.0f;
        for (size_t i = 0; i < kWaves.size(); ++i)
            m_phases[i] = static_cast<float>(time % kWaves[i].period) / static_cast<float>(kWaves[i].period) * 6.28f;
    }

    float factorAt(int x, int y) const
    {
        // Summed left to right, as written, so that the rounding is the formula's own.
        const float u = static_cast<float>(x + m_offset.x) + m_uDrift - m_uBack;
        const float v = static_cast<float>(y + m_offset.y) + m_vSwing - m_vBack;
        float sum = 0.0f;
        for (size_t i = 0; i < kWaves.size(); ++i)
            sum += std::sin(m_phases[i] + u * kWaves[i].kx + v * kWaves[i].ky) * kWaves[i].amplitude;
        // A sum of -0.4 with an amount of 0.5 gives 1 - 0.6 * 0.5 = 0.7, while a positive sum
        // gives 1. An amount from 0 to 1 keeps the factor in that range too.
        return 1.0f + std::clamp(sum * 1.5f, -1.0f, 0.0f) * m_amount;
    }

private:
    // The period is in the unit of cloudTime; kx and ky are the phase added per cell along each
    // axis.
    struct Wave
    {
        int64_t period;
        float kx;
        float ky;
        float amplitude;
    };
    static constexpr std::array<Wave, 3> kWaves{{
        {15500, 0.5f, 1.0f, 0.25f},
        {21500, 0.25f, -0.25f, 0.5f},
        {33500, 0.125f, 0.25f, 1.0f},
    }};

    float m_amount;
    Point m_offset;
    float m_uDrift;
    float m_uBack;
    float m_vSwing;
    float m_vBack;
    std::array<float, kWaves.size()> m_phases{};
};

// The casts keep the low eight bits, so callers must pass values from 0 to 255.
void writeCell(uint8_t* pixel, const Channels& channels)
{
    pixel[0] = static_cast<uint8_t>(channels.red);
    pixel[1] = static_cast<uint8_t>(channels.green);
    pixel[2] = static_cast<uint8_t>(channels.blue);
    pixel[3] = 255;
}

void fillAmbient(const LightMapInput& input, uint8_t* pixels)
{
    const Channels global = channelsOf(input.globalColor);
    const Channels covered = channelsOf(input.coveredColor);
    const bool clouds = input.cloudAmount > 0.0f;
    const CloudPattern pattern(input.cloudTime, input.cloudAmount, input.worldOffset);
    const int width = input.mapSize.width();
    size_t index = 0;
    for (int y = 0; y < input.mapSize.height(); ++y) {
        for (int x = 0; x < width; ++x, ++index) {
            uint8_t* pixel = pixels + index * 4;
            // A cell past the end of the list counts as uncovered, so the list may be short or
            // empty. Covered cells get no clouds.
            if (index < input.coveredCells.size() && input.coveredCells[index] != 0) {
                writeCell(pixel, covered);
            } else if (clouds) {
                const float factor = pattern.factorAt(x, y);
                writeCell(pixel, {static_cast<int>(static_cast<float>(global.red) * factor),
                                  static_cast<int>(static_cast<float>(global.green) * factor),
                                  static_cast<int>(static_cast<float>(global.blue) * factor)});
            } else {
                writeCell(pixel, global);
            }
        }
    }
}

// C++ division rounds toward zero, which is wrong for sources left of or above the map: -5 / 32
// gives 0, and this gives -1. The divisor must be positive.
int64_t floorDiv(int64_t value, int64_t divisor)
{
    const int64_t quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

// The cells [first, last] of a line of `count` whose centres may lie within `reach` of `point`; one cell more
// on each side than the exact bound, since the distance test decides.
std::pair<int, int> cellSpan(int64_t point, int64_t reach, int64_t tile, int count)
{
    const int64_t half = tile / 2;
    // For tile 32, point 100 and reach 64 this gives cells 0 to 5, while the centres within reach
    // are those of cells 1 to 4.
    const int64_t first = std::max<int64_t>(0, floorDiv(point - reach - half, tile));
    const int64_t last = std::min<int64_t>(count - 1, floorDiv(point + reach - half, tile) + 1);
    // Clamped before narrowing to int. A source too far off the map yields first greater than
    // last, and the caller's loop does not run.
    return {static_cast<int>(std::min<int64_t>(first, count)), static_cast<int>(std::max<int64_t>(last, -1))};
}

// Takes the larger value instead of adding, so overlapping lights do not sum up and a channel is
// not darkened.
void raise(uint8_t& channel, float component, double strength)
{
    channel = static_cast<uint8_t>(
        std::max(static_cast<int>(channel), static_cast<int>(static_cast<double>(component) * strength * 255.0)));
}

// Walks each source over the cells within its reach rather than each cell over every source: the per-channel
// maximum does not depend on the order, so the result is the same.
void addSources(const LightMapInput& input, uint8_t* pixels)
{
    const int64_t tile = input.tileSize;
    const int64_t half = tile / 2;
    const int width = input.mapSize.width();
    const int height = input.mapSize.height();
    for (size_t s = 0; s < input.sources.size(); ++s) {
        const LightSource& source = input.sources[s];
        const LightColor color = lightColorOf(source.color);
        if (source.intensity == 0 || color.isBlack()) continue;
        // The intensity is also the radius in tiles.
        const int64_t reach = source.intensity * tile;
        const int64_t reachSquared = reach * reach;
        const auto [firstX, lastX] = cellSpan(source.x, reach, tile, width);
        const auto [firstY, lastY] = cellSpan(source.y, reach, tile, height);
        for (int y = firstY; y <= lastY; ++y) {
            const int64_t dy = y * tile + half - source.y;
            for (int x = firstX; x <= lastX; ++x) {
                const size_t index = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
                // The cell's entry is the lowest source index that may light it; earlier sources
                // are skipped there. A cell beyond the list takes light from all sources.
                if (index < input.cellFirstSource.size() && s < input.cellFirstSource[index]) continue;
                const int64_t dx = x * tile + half - source.x;
                const int64_t distanceSquared = dx * dx + dy * dy;
                // Compared as squares, which spares the square root for cells in the corners of
                // the span.
                if (distanceSquared > reachSquared) continue;
                // Falls by 0.2 per tile: intensity 7 at three tiles gives 0.8, and within two
                // tiles it reaches the cap of 1.
                double strength =
                    (source.intensity - std::sqrt(static_cast<double>(distanceSquared)) / static_cast<double>(tile)) *
                    0.2;
                if (strength < 0.01) continue;
                strength = std::min(strength, 1.0);
                uint8_t* pixel = pixels + index * 4;
                raise(pixel[0], color.red, strength);
                raise(pixel[1], color.green, strength);
                raise(pixel[2], color.blue, strength);
            }
        }
    }
}

} // namespace

LightColor lightColorOf(uint8_t paletteIndex)
{
    // Indexes outside 1 to 215 yield the default colour.
    if (paletteIndex == 0 || paletteIndex > 215) return {};
    // The index is read as three base-6 digits, red first: 200 has the digits 5, 3 and 2, hence
    // levels 255, 153 and 102, or 1.0, 0.6 and 0.4.
    const auto level = [](int steps) { return static_cast<float>(steps % 6 * 51) / 255.0f; };
    return {level(paletteIndex / 36), level(paletteIndex / 6), level(paletteIndex)};
}

void computeLightMap(const LightMapInput& input, std::span<uint8_t> pixels)
{
    // The tile size is a divisor further on, so zero must stop here.
    if (input.mapSize.width() <= 0 || input.mapSize.height() <= 0 || input.tileSize == 0) return;
    const size_t cells = static_cast<size_t>(input.mapSize.width()) * static_cast<size_t>(input.mapSize.height());
    // A buffer that is too small is left untouched rather than partly filled.
    if (pixels.size() < cells * 4) return;
    fillAmbient(input, pixels.data());
    addSources(input, pixels.data());
}
