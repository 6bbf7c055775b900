#pragma once

#include <cstdint>

// What the minimap remembers of one position, three bytes in this order.
enum MinimapTileFlags : uint8_t
{
    MinimapTileWasSeen = 1,
    MinimapTileNotPathable = 2,
    MinimapTileNotWalkable = 4,
    // Only a loaded file carries it: this program never sets it.
    MinimapTileBlocked = 8
};

struct MinimapTile
{
    static constexpr uint8_t kNoColor = 255;
    static constexpr uint8_t kDefaultSpeed = 10;

    uint8_t flags{0};
    uint8_t color{kNoColor};
    // The ground speed divided by 10, rounded up.
    uint8_t speed{kDefaultSpeed};

    bool hasFlag(uint8_t flag) const { return (flags & flag) != 0; }
    bool operator==(const MinimapTile&) const = default;
};
static_assert(sizeof(MinimapTile) == 3, "the minimap file stores tiles as three bytes each");

// The 216 colours of six levels each (0, 51, ..., 255) per channel.
namespace minimappalette {
inline constexpr int kColors = 216;
inline constexpr uint8_t indexOf(uint8_t red, uint8_t green, uint8_t blue)
{
    return static_cast<uint8_t>((red / 51 * 6 + green / 51) * 6 + blue / 51);
}
// Red in the low byte, opaque.
inline constexpr uint32_t rgbaOf(uint8_t index)
{
    const uint32_t red = index / 36 % 6 * 51;
    const uint32_t green = index / 6 % 6 * 51;
    const uint32_t blue = index % 6 * 51;
    return red | green << 8 | blue << 16 | 0xFF000000u;
}
} // namespace minimappalette
