/*
 * Serialises sprites into a header with an address table, followed by the run-length bodies.
 * runsOf turns an image into the runs that write takes.
 */
#include "support/sprwriter.h"

#include "support/assetbytes.h"

std::string SprWriter::pixelData(const std::vector<SprRun>& runs) const
{
    AssetBytes bytes;
    for (const SprRun& run : runs) {
        bytes.u16(run.transparent).u16(static_cast<uint16_t>(run.pixels.size()));
        for (const auto& pixel : run.pixels) {
            bytes.u8(pixel[0]).u8(pixel[1]).u8(pixel[2]);
            if (m_rgba) bytes.u8(pixel[3]);
        }
    }
    return bytes.take();
}

std::string SprWriter::write(uint32_t signature, const std::vector<SprSprite>& sprites,
                             std::optional<uint32_t> count) const
{
    AssetBytes header;
    header.u32(signature);
    const auto spriteCount = count.value_or(static_cast<uint32_t>(sprites.size()));
    if (m_count32)
        header.u32(spriteCount);
    else
        header.u16(static_cast<uint16_t>(spriteCount));

    AssetBytes body;
    // Addresses count from the start of the file, so the table's size is included before it is
    // filled. With a 16-bit count and 3 sprites the first body is at 6 + 12 = 18.
    const size_t bodyStart = header.size() + 4 * sprites.size();
    for (const SprSprite& sprite : sprites) {
        // A sprite without a value adds no body, while one with an empty run list still gets an
        // address and a data size of 0.
        if (!sprite) {
            header.u32(0);
            continue;
        }
        header.u32(static_cast<uint32_t>(bodyStart + body.size()));
        const std::string data = pixelData(*sprite);
        // The colour key, which readers skip.
        body.u8(255).u8(0).u8(255).u16(static_cast<uint16_t>(data.size())).raw(data);
    }
    return header.take() + body.take();
}

std::vector<SprRun> SprWriter::runsOf(const std::vector<uint8_t>& rgba)
{
    std::vector<SprRun> runs;
    const size_t pixels = rgba.size() / 4;
    // Each pass consumes at least one pixel, so the loop ends. Alphas 0, 0, 255, 0 give two runs:
    // 2 transparent with 1 coloured, then 1 transparent with none.
    for (size_t i = 0; i < pixels;) {
        SprRun run;
        for (; i < pixels && rgba[i * 4 + 3] == 0; ++i)
            ++run.transparent;
        for (; i < pixels && rgba[i * 4 + 3] != 0; ++i)
            run.pixels.push_back({rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]});
        runs.push_back(std::move(run));
    }
    return runs;
}
