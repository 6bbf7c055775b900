/*
 * Encodes each image as PNG and writes the table of entries first, then all blobs back to back.
 */
#include "support/cwmwriter.h"

#include "framework/graphics/png/pngwriter.h"
#include "support/assetbytes.h"

#include <sstream>

std::string CwmWriter::write(const std::vector<CwmImage>& sprites) const
{
    AssetBytes table;
    std::string data;
    table.u8(version).u16(spritesCount.value_or(static_cast<uint16_t>(sprites.size())));
    table.u32(static_cast<uint32_t>(sprites.size()));
    for (const CwmImage& sprite : sprites) {
        std::ostringstream png;
        savePNG(png, sprite.size, sprite.size, 4, sprite.rgba.data());
        const std::string bytes = png.str();
        // The offset counts from the end of the table: after a first blob of 100 bytes, the second
        // entry says 100.
        table.u32(static_cast<uint32_t>(data.size())).u32(static_cast<uint32_t>(bytes.size())).text(sprite.id);
        data += bytes;
    }
    return table.take() + data;
}

std::vector<uint8_t> CwmWriter::filled(int size, uint32_t rgba)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    // 0x80FF0010 becomes the bytes 10, 00, FF, 80 for each pixel.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(rgba >> (8 * (i % 4)));
    return pixels;
}
