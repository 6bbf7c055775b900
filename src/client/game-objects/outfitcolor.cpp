#include "client/game-objects/outfitcolor.h"

#include <array>
#include <utility>

namespace {

constexpr int kOutfitHues = 19;
constexpr int kOutfitColors = kOutfitHues * 7;

// Saturation and value of each level of a coloured column.
constexpr std::array<std::pair<double, double>, 7> kOutfitLevels = {
    {{0.25, 1.0}, {0.25, 0.75}, {0.5, 0.75}, {0.667, 0.75}, {1.0, 1.0}, {1.0, 0.75}, {1.0, 0.5}}};

// A channel rounded down to a whole byte. The hues fall on thirds of a byte's range, which binary fractions
// miss by a hair below (1/3 x 255 would truncate to 84): the nudge keeps them on the exact value.
int paletteByte(double channel)
{
    return static_cast<int>(channel * 255.0 + 1e-9);
}

} // namespace

Color getOutfitColor(int index)
{
    if (index < 0 || index >= kOutfitColors) index = 0;
    const int row = index / kOutfitHues;
    const int column = index % kOutfitHues;
    if (column == 0) {
        const int grey = paletteByte(1.0 - static_cast<double>(row) / 7.0);
        return {grey, grey, grey, 255};
    }

    const double sixths = static_cast<double>(column) / 18.0 * 6.0;
    const auto [saturation, value] = kOutfitLevels[row];
    const int sector = static_cast<int>(sixths) % 6;
    const double fraction = sixths - static_cast<int>(sixths);
    const double low = value * (1.0 - saturation);
    const double falling = value * (1.0 - saturation * fraction);
    const double rising = value * (1.0 - saturation * (1.0 - fraction));
    std::array<double, 3> rgb{};
    switch (sector) {
    case 0:
        rgb = {value, rising, low};
        break;
    case 1:
        rgb = {falling, value, low};
        break;
    case 2:
        rgb = {low, value, rising};
        break;
    case 3:
        rgb = {low, falling, value};
        break;
    case 4:
        rgb = {rising, low, value};
        break;
    default:
        rgb = {value, low, falling};
        break;
    }
    return {paletteByte(rgb[0]), paletteByte(rgb[1]), paletteByte(rgb[2]), 255};
}
