/*
 * Unpacks a run-length coded sprite into a four-channel image. Each run is a four-byte header, the
 * count of clear pixels and then of coloured ones, followed by the colours. Decoding stops at the
 * end of the data or when the image is full.
 */
#include "client/things/classicsprite.h"

#include "client/things/spritetransparency.h"
#include "framework/graphics/image.h"

#include <algorithm>

namespace {

constexpr size_t kMaxColoredRun = 4096;

uint16_t u16At(std::span<const uint8_t> bytes, size_t position)
{
    // Low byte first: 02 00 03 00 means skip two pixels, then fill three.
    return static_cast<uint16_t>(bytes[position] | bytes[position + 1] << 8);
}

} // namespace

ImagePtr decodeClassicSprite(std::span<const uint8_t> runs, int spriteSize, bool rgba)
{
    auto image = std::make_shared<Image>(Size(spriteSize, spriteSize));
    uint8_t* pixels = image->getPixelData();
    const size_t total = image->getPixelCount();
    const size_t channels = rgba ? 4 : 3;
    size_t read = 0;
    size_t written = 0;
    size_t transparent = 0;
    bool translucent = false;
    // The image starts zeroed: skipping pixels clears them.
    while (read + 4 <= runs.size() && written < total) {
        const size_t clear = u16At(runs, read);
        const size_t colored = std::min<size_t>(u16At(runs, read + 2), kMaxColoredRun);
        read += 4;
        // A clear run past the end counts only the pixels that are left.
        if (written + clear > total) {
            transparent += total - written;
            written = total;
            break;
        }
        written += clear;
        transparent += clear;
        // A run whose colours are cut off is dropped whole, so nothing is read past the data.
        if (read + colored * channels > runs.size()) break;
        const size_t copied = std::min(colored, total - written);
        for (size_t i = 0; i < copied; ++i) {
            const uint8_t* source = runs.data() + read + i * channels;
            uint8_t* target = pixels + (written + i) * 4;
            target[0] = source[0];
            target[1] = source[1];
            target[2] = source[2];
            target[3] = rgba ? source[3] : 255;
            translucent |= target[3] != 255;
        }
        written += copied;
        read += colored * channels;
    }
    // Pixels that no run reached are still zero and count as transparent.
    transparent += total - written;
    image->setZeroBytes(translucent || transparent > kMaxEmptyPixelsOfOpaqueSprite);
    return image;
}
