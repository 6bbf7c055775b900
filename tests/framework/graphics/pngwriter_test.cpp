/*
 * Encodes pictures in memory with savePNG and checks the files from several sides: the pixels two
 * decoders read back, the chunk layout and CRCs, the zlib header, the IDAT sizes and the refusal
 * of impossible dimensions. The helpers form a chain: encode gives the file as a string, chunksOf
 * cuts it into chunks, and zlibDataOf joins the IDAT payloads for tests that look at the
 * compressed stream. Pictures are mostly gradients, which compress well, or noise, which does not.
 */
#include "framework/graphics/png/apngdecoder.h"
#include "framework/graphics/png/pngwriter.h"
#include "framework/stdext/exception.h"
#include "libpngoracle.h"
#include "support/pngbuilder.h"

#include <gtest/gtest.h>
#include <sstream>
#include <zlib.h>

namespace {

std::string encode(int width, int height, int channels, const std::string& pixels)
{
    std::ostringstream out;
    savePNG(out, width, height, channels, reinterpret_cast<const uint8_t*>(pixels.data()));
    return std::move(out).str();
}

struct Chunk
{
    std::string type;
    std::string data;
    bool crcValid;
};

// Walks the chunks behind the 8-byte signature. Each has 12 bytes around its data: length, type
// and CRC of 4 bytes each. The 13-byte IHDR at offset 8 therefore puts the next chunk at 33.
std::vector<Chunk> chunksOf(const std::string& file)
{
    std::vector<Chunk> chunks;
    for (size_t pos = 8; pos + 12 <= file.size();) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(file.data() + pos);
        const uint32_t length = uint32_t(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
        Chunk chunk{file.substr(pos + 4, 4), file.substr(pos + 8, length), false};
        // The CRC covers the type and the data but not the length field, hence the start at byte 4
        // and the 4 extra bytes.
        const uint32_t crc = uint32_t(crc32(0, bytes + 4, 4 + length));
        chunk.crcValid = file.substr(pos + 8 + length, 4) == bigEndian32(crc);
        chunks.push_back(chunk);
        pos += 12 + length;
    }
    return chunks;
}

// All IDAT chunks of a PNG carry one zlib stream, cut at arbitrary places, so they are joined in
// file order before its header or size means anything.
std::string zlibDataOf(const std::vector<Chunk>& chunks)
{
    std::string data;
    for (const Chunk& chunk : chunks)
        if (chunk.type == "IDAT") data += chunk.data;
    return data;
}

// A smooth picture with some grain: what the adaptive filters are for.
std::string gradient(int width, int height, int channels)
{
    std::string pixels;
    const std::string grain = noiseBytes(size_t(width) * height, 3);
    // Channel c rises by c + 1 per column and by 2 per row. The grain of 0 to 3 is shared by the
    // channels of a pixel, and sums above 255 wrap around.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                pixels.push_back(char(x * (c + 1) + y * 2 + (grain[size_t(y) * width + x] & 3)));
    return pixels;
}

// What the decoders give for a file of `channels` bytes per pixel.
std::string asRgba(const std::string& pixels, int channels)
{
    std::string out;
    for (size_t i = 0; i < pixels.size(); i += size_t(channels)) {
        const char* p = pixels.data() + i;
        // Grey is repeated for red, green and blue, and a missing alpha becomes opaque.
        switch (channels) {
        case 1:
            out += {p[0], p[0], p[0], '\xff'};
            break;
        case 2:
            out += {p[0], p[0], p[0], p[1]};
            break;
        case 3:
            out += {p[0], p[1], p[2], '\xff'};
            break;
        default:
            out.append(p, 4);
        }
    }
    return out;
}

TEST(PngWriter, RoundTripsThroughOurDecoderAndLibpng)
{
    struct Case
    {
        const char* name;
        int width, height, channels;
        std::string pixels;
    };
    // The 1x1 pixels come from a C string, which ends at the first zero byte, so none of the four
    // may be zero.
    const Case cases[] = {
        {"1x1 RGBA", 1, 1, 4, "\x12\x34\x56\x78"},
        {"odd-sized noise", 7, 3, 4, noiseBytes(7 * 3 * 4, 1)},
        {"gradient", 300, 200, 4, gradient(300, 200, 4)},
        {"noise of several IDAT chunks", 256, 256, 4, noiseBytes(256 * 256 * 4, 2)},
        {"grey", 33, 9, 1, gradient(33, 9, 1)},
        {"grey and alpha", 33, 9, 2, gradient(33, 9, 2)},
        {"RGB", 33, 9, 3, gradient(33, 9, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = encode(c.width, c.height, c.channels, c.pixels);
        const std::string expected = asRgba(c.pixels, c.channels);

        ApngData ours;
        ASSERT_EQ(loadApng(std::span(reinterpret_cast<const uint8_t*>(file.data()), file.size()), ours, c.name), 0);
        EXPECT_EQ(std::string(ours.pixels.begin(), ours.pixels.end()), expected);

        const LibpngImage libpng = decodeWithLibpng(file); // libpng checks the CRCs and the zlib stream too
        ASSERT_TRUE(libpng.ok) << libpng.error;
        EXPECT_EQ(std::string(libpng.rgba.begin(), libpng.rgba.end()), expected);

        for (const Chunk& chunk : chunksOf(file))
            EXPECT_TRUE(chunk.crcValid) << chunk.type;
    }
}

TEST(PngWriter, OnePixelFileIsSignatureHeaderOneIdatAndEnd)
{
    const std::string file = encode(1, 1, 4, "\x01\x02\x03\x04");
    EXPECT_EQ(file.substr(0, 8), "\x89PNG\r\n\x1a\n");
    const std::vector<Chunk> chunks = chunksOf(file);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    // Width and height are followed by bit depth 8, colour type 6 for RGBA, and zeros for
    // compression, filter and interlace. The explicit length 5 keeps those zeros in the string.
    EXPECT_EQ(chunks[0].data, bigEndian32(1) + bigEndian32(1) + std::string("\x08\x06\x00\x00\x00", 5));
    EXPECT_EQ(chunks[1].type, "IDAT");
    EXPECT_EQ(chunks[2].type, "IEND");
    EXPECT_EQ(chunks[2].data, "");
    // The signature plus 12 bytes and the data of each chunk must account for the whole file, so
    // nothing may trail behind IEND.
    size_t total = 8;
    for (const Chunk& chunk : chunks)
        total += 12 + chunk.data.size();
    EXPECT_EQ(total, file.size());
}

TEST(PngWriter, TightensTheZlibWindowToTheImage)
{
    struct Case
    {
        int width, height;
        int windowField; // the window is 2^(field + 8) bytes
    };
    // Uncompressed sizes 5, 4 × 257 = 1028, 64 × 1025 = 65600.
    const Case cases[] = {{1, 1, 0}, {64, 4, 3}, {256, 64, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const std::string data = zlibDataOf(chunksOf(encode(c.width, c.height, 4, gradient(c.width, c.height, 4))));
        ASSERT_GE(data.size(), 2u);
        const uint8_t cmf = uint8_t(data[0]), flg = uint8_t(data[1]);
        EXPECT_EQ(cmf & 0x0F, 8);
        // The smallest window that holds the uncompressed stream, which has one filter byte per
        // row: 5 bytes fit the minimum of 256 (field 0), 1028 need 2048 (field 3), and 65600
        // exceed the maximum of 32768 (field 7).
        EXPECT_EQ(cmf >> 4, c.windowField);
        // Zlib requires the two header bytes, read as one big-endian number, to be a multiple of
        // 31, so a changed window field needs new check bits in the second byte.
        EXPECT_EQ((cmf * 256 + flg) % 31, 0);
    }
}

TEST(PngWriter, SplitsImageDataIntoChunksOf32KiB)
{
    // The pixels alone are 262144 bytes, eight times 32768, and the filter bytes come on top.
    const std::vector<Chunk> chunks = chunksOf(encode(256, 256, 4, noiseBytes(256 * 256 * 4, 7)));
    std::vector<size_t> idatSizes;
    for (const Chunk& chunk : chunks)
        if (chunk.type == "IDAT") idatSizes.push_back(chunk.data.size());
    ASSERT_GE(idatSizes.size(), 8u); // noise does not compress
    // Only the last chunk may be short, and the checks after the loop keep it from being empty.
    for (size_t i = 0; i + 1 < idatSizes.size(); ++i)
        EXPECT_EQ(idatSizes[i], 32768u);
    EXPECT_GT(idatSizes.back(), 0u);
    EXPECT_LE(idatSizes.back(), 32768u);
}

TEST(PngWriter, KeepsTheSmallerOfUnfilteredAndFilteredData)
{
    // Unfiltered rows at level 9 are what the writer must never exceed; on a gradient the filters do far
    // better, on noise they cannot.
    struct Case
    {
        const char* name;
        std::string pixels;
        bool filtersHelp;
    };
    const Case cases[] = {{"gradient", gradient(300, 200, 4), true}, {"noise", noiseBytes(300 * 200 * 4, 9), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string written = zlibDataOf(chunksOf(encode(300, 200, 4, c.pixels)));
        // 1200 is the row length in bytes, 300 pixels of 4.
        const std::string unfiltered = zlibCompress(filterRows(c.pixels, 1200, 4, 0), 9);
        EXPECT_LE(written.size(), unfiltered.size());
        if (c.filtersHelp) {
            EXPECT_LT(written.size() * 2, unfiltered.size());
        }
    }
}

TEST(PngWriter, RefusesSizesNoFileCanHold)
{
    const uint8_t pixel[4] = {};
    // Each case breaks one limit: zero width, negative height, too few channels, too many
    // channels.
    for (const auto& [width, height, channels] : {std::tuple{0, 1, 4}, {1, -1, 4}, {1, 1, 0}, {1, 1, 5}}) {
        std::ostringstream out;
        EXPECT_THROW(savePNG(out, width, height, channels, pixel), stdext::exception);
        // The refusal has to come before the first byte is written, signature included.
        EXPECT_TRUE(out.str().empty());
    }
}

} // namespace
