/*
 * Checks computeLightMap, which turns a map's size, sky, clouds and light sources into one RGBA
 * pixel per cell. A LightMapCase holds the inputs with plain defaults; a test changes what it
 * needs, calls compute() and reads cells back through cell(). Expected levels fade evenly with the
 * distance in tiles, and each channel keeps its brightest value. The cloud test works the pattern
 * out again in cloudedCell, which has to follow the float arithmetic of the code it checks.
 */
#include "client/map/lightmap.h"
#include "lighttesting.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

using lighttesting::cellCentre;
using lighttesting::kTile;

constexpr uint8_t kWhiteLight = 215;
constexpr uint8_t kRedLight = 180;
constexpr uint8_t kGreenLight = 30;

struct Rgb
{
    int red;
    int green;
    int blue;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& rgb)
{
    return out << "(" << rgb.red << ", " << rgb.green << ", " << rgb.blue << ")";
}

LightSource sourceAt(const Point& point, uint8_t intensity, uint8_t color)
{
    return {intensity, color, point.x, point.y, 1.0f};
}

// A map of width × height cells under a black sky unless the test says otherwise.
struct LightMapCase
{
    Size size{8, 8};
    Color global = Color::black;
    Color covered = Color::black;
    float clouds = 0.0f;
    int64_t time = 0;
    Point worldOffset;
    std::vector<LightSource> sources;
    // For each cell, row by row, the index of the first source that may light it. Left empty, no
    // cell is shaded.
    std::vector<size_t> firstSource;
    std::vector<uint8_t> coveredCells;

    std::vector<uint8_t> compute() const
    {
        // The filler 7 makes a cell that was left unwritten fail the comparisons instead of
        // passing as black.
        std::vector<uint8_t> pixels(static_cast<size_t>(size.width() * size.height()) * 4, 7);
        computeLightMap({size, kTile, global, covered, clouds, time, worldOffset, sources, firstSource, coveredCells},
                        pixels);
        return pixels;
    }
};

Rgb cell(const std::vector<uint8_t>& pixels, const Size& size, int x, int y)
{
    // Four bytes a cell, row after row: (4, 3) on a map 8 wide starts at (3 × 8 + 4) × 4 = 112.
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(size.width()) + static_cast<size_t>(x)) * 4;
    return {pixels[at], pixels[at + 1], pixels[at + 2]};
}

TEST(LightMap, ASourceFadesByAFifthPerTileOfDistance)
{
    LightMapCase map;
    map.sources = {sourceAt(cellCentre(1, 1), 3, kWhiteLight)};
    const std::vector<uint8_t> pixels = map.compute();
    // Strength (3 − distance in tiles) × 0.2: 0.6 on its own cell, 0.4 one tile away, nothing at three.
    const struct
    {
        int x;
        int y;
        int level;
    } cases[] = {{1, 1, 153}, {2, 1, 102}, {1, 2, 102}, {0, 1, 102}, {3, 1, 51}, {4, 1, 0}, {1, 4, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.x << ", " << c.y);
        EXPECT_EQ(cell(pixels, map.size, c.x, c.y), (Rgb{c.level, c.level, c.level}));
    }
    for (size_t i = 3; i < pixels.size(); i += 4)
        ASSERT_EQ(pixels[i], 255) << "every cell is opaque";
}

// Intensity 5 would give strength 5 × 0.2 = 1.0 at its own cell, so light from one of these
// indices would show against the dim sky.
TEST(LightMap, PaletteIndicesOutsideTheCubeGiveNoLight)
{
    for (const uint8_t color : {uint8_t{0}, uint8_t{216}, uint8_t{255}}) {
        SCOPED_TRACE(static_cast<int>(color));
        LightMapCase map;
        map.global = Color(20, 30, 40, 255);
        map.sources = {sourceAt(cellCentre(2, 2), 5, color)};
        const std::vector<uint8_t> pixels = map.compute();
        for (int y = 0; y < map.size.height(); ++y)
            for (int x = 0; x < map.size.width(); ++x)
                ASSERT_EQ(cell(pixels, map.size, x, y), (Rgb{20, 30, 40}));
    }
}

// At (3, 3) red is max(120, 153), green max(60, 153) and blue keeps the sky's 110. One tile on the
// lights give 102, above the green 60 but below the red 120. Cell (0, 0) is about 4.2 tiles away,
// out of reach.
TEST(LightMap, EachChannelTakesTheBrightestOfAmbientAndSources)
{
    LightMapCase map;
    map.global = Color(120, 60, 110, 255);
    map.sources = {sourceAt(cellCentre(3, 3), 3, kRedLight), sourceAt(cellCentre(3, 3), 3, kGreenLight)};
    const std::vector<uint8_t> pixels = map.compute();
    EXPECT_EQ(cell(pixels, map.size, 3, 3), (Rgb{153, 153, 110})) << "the maximum, not the sum";
    EXPECT_EQ(cell(pixels, map.size, 4, 3), (Rgb{120, 102, 110})) << "ambient red is above 0.4 of the red light";
    EXPECT_EQ(cell(pixels, map.size, 0, 0), (Rgb{120, 60, 110}));
}

TEST(LightMap, AShadedCellTakesOnlyTheSourcesFromItsFirstIndex)
{
    LightMapCase map;
    map.sources = {sourceAt(cellCentre(2, 2), 3, kRedLight), sourceAt(cellCentre(2, 2), 3, kGreenLight)};
    map.firstSource.assign(64, 0);
    map.firstSource[2 * 8 + 2] = 1;
    // An index equal to the number of sources is valid and leaves the cell without any.
    map.firstSource[2 * 8 + 3] = 2;
    const std::vector<uint8_t> pixels = map.compute();
    EXPECT_EQ(cell(pixels, map.size, 2, 2), (Rgb{0, 153, 0}));
    EXPECT_EQ(cell(pixels, map.size, 3, 2), (Rgb{0, 0, 0})) << "shaded after both sources";
    EXPECT_EQ(cell(pixels, map.size, 1, 2), (Rgb{102, 102, 0}));
}

// The shadow pattern as its formula reads, for one uncovered cell.
Rgb cloudedCell(const LightMapCase& map, int x, int y)
{
    // 44,655,500 is the least common multiple of the wave periods 15,500, 21,500 and 33,500, so
    // the reduction keeps each wave's phase while it bounds the time that goes into a float.
    const int64_t time = map.time % 44'655'500;
    const auto t = static_cast<float>(time);
    // Along x the pattern drifts by 0.5 − 1.05, about −0.55 cells a second; along y a slow sine of
    // 120 cells joins a steady −0.1 cell a second.
    const float u = static_cast<float>(x + map.worldOffset.x) + t * 0.001f * 0.5f - t / 950.0f;
    const float v = static_cast<float>(y + map.worldOffset.y) + std::sin(t * 0.001f / 120.0f) * 120.0f - t / 10000.0f;
    const auto wave = [&](int64_t period, float kx, float ky, float amplitude) {
        // The remainder is taken in integers before the division, so a large time costs the phase
        // no float precision.
        return std::sin(static_cast<float>(time % period) / static_cast<float>(period) * 6.28f + u * kx + v * ky) *
               amplitude;
    };
    float s = wave(15500, 0.5f, 1.0f, 0.25f) + wave(21500, 0.25f, -0.25f, 0.5f) + wave(33500, 0.125f, 0.25f, 1.0f);
    // Sums above 0 are cut, so clouds never brighten the sky, and −1 is the darkest. With clouds
    // at 0.5 the factor below runs from 0.5 to 1.
    s = std::min(0.0f, std::max(-1.0f, s * 1.5f));
    const float factor = 1.0f + s * map.clouds;
    const auto channel = [factor](float component) {
        // This truncates twice, first to the byte and then after scaling; rounding at either place
        // could put a cell off by one and fail the exact comparison.
        return static_cast<int>(static_cast<float>(static_cast<int>(component * 255)) * factor);
    };
    return {channel(map.global.r()), channel(map.global.g()), channel(map.global.b())};
}

TEST(LightMap, CloudsDarkenUncoveredCellsAsTheirFormulaMovesThem)
{
    LightMapCase map;
    map.size = Size(12, 9);
    map.global = Color(200, 180, 160, 255);
    map.covered = Color(10, 20, 30, 255);
    map.clouds = 0.5f;
    map.worldOffset = Point(1000, 1200);
    map.coveredCells.assign(12 * 9, 0);
    map.coveredCells[4 * 12 + 5] = 1;
    std::vector<std::vector<uint8_t>> frames;
    for (const int64_t time : {int64_t{123'450}, int64_t{123'500}}) {
        map.time = time;
        frames.push_back(map.compute());
        int darkened = 0;
        for (int y = 0; y < map.size.height(); ++y) {
            for (int x = 0; x < map.size.width(); ++x) {
                SCOPED_TRACE(testing::Message() << "time " << time << " cell " << x << ", " << y);
                const Rgb expected = x == 5 && y == 4 ? Rgb{10, 20, 30} : cloudedCell(map, x, y);
                ASSERT_EQ(cell(frames.back(), map.size, x, y), expected);
                darkened += expected.red < 200 ? 1 : 0;
            }
        }
        EXPECT_GT(darkened, 0) << "the pattern shades some cells";
    }
    EXPECT_NE(frames[0], frames[1]) << "the pattern moved in 50 ms";
}

// The light gives 153 at its own cell (1, 0) and 102 at (0, 0), both above the covered colour. At
// (3, 0) its 51 stays below the 200 of the open sky.
TEST(LightMap, CoveredCellsTakeTheCoveredColourAndStillTakeLight)
{
    LightMapCase map;
    map.global = Color(200, 200, 200, 255);
    map.covered = Color(10, 20, 30, 255);
    map.coveredCells.assign(64, 0);
    map.coveredCells[0] = 1;
    map.coveredCells[1] = 1;
    map.sources = {sourceAt(cellCentre(1, 0), 3, kWhiteLight)};
    const std::vector<uint8_t> pixels = map.compute();
    EXPECT_EQ(cell(pixels, map.size, 0, 0), (Rgb{102, 102, 102}));
    EXPECT_EQ(cell(pixels, map.size, 1, 0), (Rgb{153, 153, 153}));
    EXPECT_EQ(cell(pixels, map.size, 3, 0), (Rgb{200, 200, 200}));
}

// −1 × −1 is 1, so a check of the cell count alone would take the empty map for one cell that fits
// the buffer. The white sky and the strong source would make a write show against the filler.
TEST(LightMap, AShortBufferOrAnEmptyMapIsLeftUntouched)
{
    const struct
    {
        const char* name;
        Size size;
        uint16_t tile;
        size_t bytes;
    } cases[] = {
        {"buffer one pixel short", {4, 4}, kTile, 60},
        {"no map yet", {-1, -1}, kTile, 64},
        {"tile size 0", {4, 4}, 0, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> pixels(c.bytes, 7);
        const std::vector<LightSource> sources = {sourceAt(cellCentre(0, 0), 9, kWhiteLight)};
        computeLightMap({c.size, c.tile, Color::white, Color::white, 0.0f, 0, Point(), sources, {}, {}}, pixels);
        EXPECT_EQ(pixels, std::vector<uint8_t>(c.bytes, 7));
    }
}

// From INT32_MIN to a cell centre at 16 is 2,147,483,664 pixels, more than an int32_t holds, and a
// wrapped distance could bring the source near. The one at (−3, 2) is exactly three tiles from
// column 0, where intensity 3 has faded to nothing.
TEST(LightMap, SourcesFarOutsideTheMapLightNothing)
{
    LightMapCase map;
    map.sources = {sourceAt({INT32_MIN, INT32_MIN}, 255, kWhiteLight), sourceAt({INT32_MAX, 10}, 255, kWhiteLight),
                   sourceAt(cellCentre(-3, 2), 3, kWhiteLight)};
    const std::vector<uint8_t> pixels = map.compute();
    for (int y = 0; y < map.size.height(); ++y)
        for (int x = 0; x < map.size.width(); ++x)
            ASSERT_EQ(cell(pixels, map.size, x, y), (Rgb{0, 0, 0})) << x << ", " << y;
}

} // namespace
