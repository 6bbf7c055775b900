// Decodes arbitrary bytes as the runs of a classic sprite; the first byte picks the sprite size and whether
// pixels carry alpha. Any input must give a whole image of that size, never a read or write outside it.
#include "client/things/classicsprite.h"
#include "framework/graphics/image.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    constexpr std::array<int, 4> kSizes = {32, 64, 96, 128};
    const int spriteSize = kSizes[data[0] % kSizes.size()];
    const ImagePtr image = decodeClassicSprite(std::span(data + 1, size - 1), spriteSize, data[0] & 0x80);
    if (!image || image->getWidth() != spriteSize || image->getHeight() != spriteSize) __builtin_trap();
    return 0;
}
