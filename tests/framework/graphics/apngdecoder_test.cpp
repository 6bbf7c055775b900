/*
 * Tests loadApng on files put together chunk by chunk with PngBuilder. Still images filled with
 * noise are compared with what libpng makes of the same bytes; edge cases and animations are
 * compared with pixels worked out by hand. Whatever the format in the file, the result is 8-bit
 * RGBA, and each decoded frame is a full canvas with blending and disposal already applied. Most
 * tests go through decode() and then pixelsOf(), which cuts one frame out of the result.
 */
#include "framework/graphics/png/apngdecoder.h"
#include "libpngoracle.h"
#include "support/pngbuilder.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

// Expects the return value 0 but does not end the test on failure, so callers that index frames
// check the frame count themselves.
ApngData decode(const std::string& file)
{
    ApngData result;
    // An exact-size copy, so that AddressSanitizer sees any read past the end of the file.
    const std::vector<uint8_t> bytes(file.begin(), file.end());
    EXPECT_EQ(loadApng(std::span(bytes), result, "test.png"), 0);
    return result;
}

// Copies one whole canvas, frameBytes() long, starting at the given frame.
std::vector<uint8_t> pixelsOf(const ApngData& data, uint32_t frame)
{
    return {data.frame(frame), data.frame(frame) + data.frameBytes()};
}

struct Format
{
    uint8_t colorType;
    uint8_t depth;
    // Samples per pixel in the file; a palette image has one, the index.
    unsigned channels;
};

// Every colour type with every depth it allows.
const Format kFormats[] = {{0, 1, 1}, {0, 2, 1}, {0, 4, 1}, {0, 8, 1}, {0, 16, 1}, {2, 8, 3}, {2, 16, 3}, {3, 1, 1},
                           {3, 2, 1}, {3, 4, 1}, {3, 8, 1}, {4, 8, 2}, {4, 16, 2}, {6, 8, 4}, {6, 16, 4}};

// A file of noise samples in the format, with a transparent key equal to the first pixel where the colour
// type takes one, and for palettes a full palette with some alphas.
std::string noiseImage(const Format& format, uint32_t width, uint32_t height, uint8_t filter, bool keyed, uint32_t seed)
{
    // Bits per pixel, from which the row length and the filter distance follow.
    const unsigned bits = format.channels * format.depth;
    // Rows start on a byte boundary, so the bits are rounded up: 33 pixels of 4 bits are 132 bits,
    // or 17 bytes.
    const size_t rowBytes = (size_t(width) * bits + 7) / 8;
    // How far back a filter looks for the pixel to the left. PNG rounds this up to a whole byte,
    // so it is 1 even at 1 bit per pixel and 8 for 16-bit RGBA.
    const unsigned distance = (bits + 7) / 8;
    const std::string rows = noiseBytes(rowBytes * height, seed);
    PngBuilder png;
    png.header(width, height, format.depth, format.colorType);
    if (format.colorType == 3) {
        std::vector<uint32_t> entries;
        // Three bytes for each of the 2^depth entries. The shifted seed keeps the colours
        // independent of the pixel data, and a full palette keeps every index in range.
        const std::string colours = noiseBytes(3u << format.depth, seed + 1);
        for (size_t i = 0; i < (1u << format.depth); ++i)
            entries.push_back(uint32_t(uint8_t(colours[3 * i])) << 16 | uint32_t(uint8_t(colours[3 * i + 1])) << 8 |
                              uint8_t(colours[3 * i + 2]));
        png.palette(entries);
        // At most 100 alphas, so a palette of 256 also has entries without one, which count as
        // opaque.
        if (keyed) png.transparency(noiseBytes(std::min(entries.size(), size_t(100)), seed + 2));
    } else if (keyed && format.colorType == 0) {
        // Below 8 bits the first pixel sits in the top bits of the first byte: at depth 2, 0xB4 >>
        // 6 gives 2. A tRNS sample takes two bytes whatever the depth, hence bigEndian16 below;
        // 16-bit samples already have that form.
        const unsigned first = format.depth >= 8 ? uint8_t(rows[0]) : uint8_t(rows[0]) >> (8 - format.depth);
        png.transparency(format.depth == 16 ? rows.substr(0, 2) : bigEndian16(uint16_t(first)));
    } else if (keyed && format.colorType == 2) {
        png.transparency(format.depth == 16 ? rows.substr(0, 6)
                                            : bigEndian16(uint8_t(rows[0])) + bigEndian16(uint8_t(rows[1])) +
                                                  bigEndian16(uint8_t(rows[2])));
    }
    // Several IDAT chunks, so that the data is gathered across them.
    png.imageData(rows, rowBytes, distance, filter, 97).end();
    return png.bytes();
}

TEST(ApngDecoder, MatchesLibpngForEveryColourTypeDepthFilterAndWidth)
{
    // Counts up with each file, so the noise differs between cases but is the same on every run.
    uint32_t seed = 1;
    for (const Format& format : kFormats) {
        // One pixel has no left neighbour, 7 leaves a partly used byte at depths below 8, and 33
        // goes one past a multiple of 32.
        for (const uint32_t width : {1u, 7u, 33u}) {
            // 0 to 4 are the filter types PNG defines. 5 is not one of them but a value for the
            // builder, whose file libpng still has to accept.
            for (uint8_t filter = 0; filter <= 5; ++filter) {
                for (const bool keyed : {false, true}) {
                    // PNG allows no tRNS chunk for the colour types that carry their own alpha
                    // channel.
                    if (keyed && (format.colorType == 4 || format.colorType == 6)) continue;
                    SCOPED_TRACE(testing::Message()
                                 << "colour type " << int(format.colorType) << ", depth " << int(format.depth)
                                 << ", width " << width << ", filter " << int(filter) << (keyed ? ", tRNS" : ""));
                    const std::string file = noiseImage(format, width, 6, filter, keyed, seed++);
                    const LibpngImage expected = decodeWithLibpng(file);
                    // Stops when the reference itself fails, so that a badly built file is not
                    // taken for a decoding error.
                    ASSERT_TRUE(expected.ok) << expected.error;
                    const ApngData ours = decode(file);
                    ASSERT_EQ(ours.width, width);
                    ASSERT_EQ(ours.height, 6u);
                    EXPECT_EQ(ours.frameCount, 1u);
                    // A file without animation chunks is one frame with no delay entry at all.
                    EXPECT_TRUE(ours.delays.empty());
                    EXPECT_EQ(pixelsOf(ours, 0), expected.rgba);
                }
            }
        }
    }
}

TEST(ApngDecoder, MatchesLibpngOnLargeFilteredImages)
{
    // Long rows take the vector paths of the unfilter loops all the way, tails included.
    for (const Format& format : {Format{2, 8, 3}, Format{6, 8, 4}, Format{4, 16, 2}}) {
        SCOPED_TRACE(testing::Message() << "colour type " << int(format.colorType));
        // At 257 pixels the rows are 771 or 1028 bytes long, neither a multiple of 16, so blocks
        // of that size leave a remainder.
        const std::string file = noiseImage(format, 257, 40, 5, false, 99);
        const LibpngImage expected = decodeWithLibpng(file);
        ASSERT_TRUE(expected.ok) << expected.error;
        EXPECT_EQ(pixelsOf(decode(file), 0), expected.rgba);
    }
}

TEST(ApngDecoder, TransparencyAndPaletteEdges)
{
    struct Case
    {
        const char* name;
        std::string file;
        // Written as 0xRRGGBBAA words: 0x12121200 is a grey of 0x12 with alpha 0. A keyed pixel
        // keeps its colour and loses just its alpha.
        std::vector<uint8_t> pixels;
    };
    // In the first case 0x40 starts with the bits 0 and 1, a black pixel matching the key and a
    // white one. In the 16-bit case 0x1234 and 0x1235 both narrow to 0x12, so the key has to be
    // compared before the low byte is dropped. An RGB key needs six bytes, which is why a tRNS of
    // two is ignored. Pixel strings containing zero bytes are given an explicit length, since a
    // plain literal would end at the first zero.
    const Case cases[] = {
        {"1-bit grey keyed on 0: black is transparent black, white opaque white",
         PngBuilder().header(2, 1, 1, 0).transparency(bigEndian16(0)).imageData("\x40", 1, 1).end().bytes(),
         rgba({0x00000000, 0xFFFFFFFF})},
        {"palette without tRNS is opaque; an index beyond the palette reads the grey ramp",
         PngBuilder().header(2, 1, 8, 3).palette({0x102030}).imageData(std::string("\x00\x05", 2), 2, 1).end().bytes(),
         rgba({0x102030FF, 0x050505FF})},
        {"palette alphas from tRNS, missing ones opaque",
         PngBuilder()
             .header(2, 1, 8, 3)
             .palette({0x102030, 0x405060})
             .transparency("\x80")
             .imageData(std::string("\x00\x01", 2), 2, 1)
             .end()
             .bytes(),
         rgba({0x10203080, 0x405060FF})},
        {"16-bit grey key compares the whole sample",
         PngBuilder()
             .header(2, 1, 16, 0)
             .transparency(bigEndian16(0x1234))
             .imageData(std::string("\x12\x34\x12\x35", 4), 4, 2)
             .end()
             .bytes(),
         rgba({0x12121200, 0x121212FF})},
        {"RGB key needs all three samples",
         PngBuilder()
             .header(2, 1, 8, 2)
             .transparency(bigEndian16(1) + bigEndian16(2) + bigEndian16(3))
             .imageData(std::string("\x01\x02\x03\x01\x02\x04", 6), 6, 3)
             .end()
             .bytes(),
         rgba({0x01020300, 0x010204FF})},
        {"a tRNS too short for an RGB key is ignored",
         PngBuilder()
             .header(1, 1, 8, 2)
             .transparency(bigEndian16(1))
             .imageData(std::string("\x00\x01\x00", 3), 3, 3)
             .end()
             .bytes(),
         rgba({0x000100FF})},
        {"a chunk type with a non-letter byte ends reading; the data read so far is the image",
         PngBuilder().header(1, 1, 8, 0).imageData("\x7f", 1, 1).chunk("x1!?", "junk").bytes(), rgba({0x7F7F7FFF})},
        {"unknown letter chunks are skipped",
         PngBuilder().header(1, 1, 8, 0).chunk("teXt", "a\0b").imageData("\x20", 1, 1).chunk("zzZz", "").end().bytes(),
         rgba({0x202020FF})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pixelsOf(decode(c.file), 0), c.pixels);
    }
}

TEST(ApngDecoder, ReadsFromAStream)
{
    // Goes through the overload for streams; one RGBA pixel has to arrive byte for byte.
    std::istringstream stream(PngBuilder().header(1, 1, 8, 6).imageData("\x01\x02\x03\x04", 4, 4).end().bytes());
    ApngData result;
    ASSERT_EQ(loadApng(stream, result, "stream.png"), 0);
    EXPECT_EQ(pixelsOf(result, 0), rgba({0x01020304}));
}

// A 2×1 canvas: a blue default image, then frame 0 (1×1 at the left, blend over and dispose previous,
// both taken back for a first frame) and frame 1 (1×1 at the right, over).
TEST(ApngDecoder, FirstFrameBlendsAsSourceAndDisposesPreviousAsBackground)
{
    // frameControl takes width, height, x, y, delay numerator and denominator, dispose and blend.
    // Here dispose 2 means previous and blend 1 means over. The image data comes before the first
    // frameControl, so it is not part of the animation and the count stays at 2.
    const std::string file = PngBuilder()
                                 .header(2, 1, 8, 6)
                                 .animationControl(2, 3)
                                 .imageData(rgbaRows({0x0000FFFF, 0x0000FFFF}), 8, 4)
                                 .frameControl(1, 1, 0, 0, 1, 0, 2, 1)
                                 .frameData(rgbaRows({0x0A141E00}), 4, 4)
                                 .frameControl(1, 1, 1, 0, 3, 100, 0, 1)
                                 .frameData(rgbaRows({0x00FF00FF}), 4, 4)
                                 .end()
                                 .bytes();
    const ApngData result = decode(file);
    ASSERT_EQ(result.frameCount, 2u);
    EXPECT_EQ(result.framesSeen, 2u);
    EXPECT_EQ(result.playCount, 3u);
    // A delay of 1/0 is read as 1/100 of a second, 10 ms; 3/100 gives 30 ms.
    EXPECT_EQ(result.delays, (std::vector<uint16_t>{10, 30}));
    // Source writes the transparent pixel as it is; over would have kept the blue.
    EXPECT_EQ(pixelsOf(result, 0), rgba({0x0A141E00, 0x0000FFFF}));
    // Background cleared frame 0's region; previous would have brought back the blue.
    EXPECT_EQ(pixelsOf(result, 1), rgba({0x00000000, 0x00FF00FF}));
}

TEST(ApngDecoder, BlendsOverAndDisposes)
{
    // Frame 0 fills the canvas; frame 1 blends over it and disposes to the background; frame 2 blends
    // over the cleared region; frame 3 is composed on frame 2 again (dispose none).
    const std::string file = PngBuilder()
                                 .header(4, 1, 8, 6)
                                 .animationControl(4, 0)
                                 .frameControl(4, 1, 0, 0, 1, 10, 0, 0)
                                 .imageData(rgbaRows({0xC8643280, 0x11223344, 0x55667788, 0x99AABBCC}), 16, 4)
                                 .frameControl(4, 1, 0, 0, 1, 10, 1, 1)
                                 .frameData(rgbaRows({0x0000FF40, 0x01020300, 0xFFFFFFFF, 0x10101080}), 16, 4)
                                 .frameControl(2, 1, 2, 0, 1, 10, 0, 1)
                                 .frameData(rgbaRows({0x20304050, 0x000000FF}), 8, 4)
                                 .frameControl(1, 1, 0, 0, 1, 10, 0, 0)
                                 .frameData(rgbaRows({0x01010101}), 4, 4)
                                 .end()
                                 .bytes();
    // In frame 1 the first pixel puts alpha 64 over alpha 128: 64 + 128 * 191 / 255 is 159.87,
    // stored as 159 (0x9F). Blue is weighted by those shares, (255 * 64 + 50 * 95.87) / 159.87 =
    // 132 (0x84), and red is 200 * 95.87 / 159.87 = 119 (0x77), with fractions dropped.
    const ApngData result = decode(file);
    ASSERT_EQ(result.frameCount, 4u);
    // Here the image data follows the first frameControl, so the default image is itself frame 0.
    EXPECT_EQ(pixelsOf(result, 0), rgba({0xC8643280, 0x11223344, 0x55667788, 0x99AABBCC}));
    // Partial alpha over partial alpha; alpha 0 keeps the canvas; alpha 255 replaces it; alpha 128 over 204.
    EXPECT_EQ(pixelsOf(result, 1), rgba({0x773B849F, 0x11223344, 0xFFFFFFFF, 0x4C545BE5}));
    // Over a cleared canvas the pixel is written as it is.
    EXPECT_EQ(pixelsOf(result, 2), rgba({0x00000000, 0x00000000, 0x20304050, 0x000000FF}));
    // Frame 3 replaces pixel 0 alone; pixel 1 is still empty from the disposal of frame 1, and the
    // right half is what frame 2 left.
    EXPECT_EQ(pixelsOf(result, 3), rgba({0x01010101, 0x00000000, 0x20304050, 0x000000FF}));
}

TEST(ApngDecoder, FrameDelays)
{
    struct Case
    {
        uint16_t numerator, denominator, milliseconds;
    };
    // The delay is numerator * 1000 / denominator with the fraction dropped, so 1/3 gives 333. A
    // zero denominator counts as 100. 65535/1 would be 65535000 ms and is held at 65535, the
    // largest value a uint16_t takes.
    const Case cases[] = {{1, 0, 10}, {3, 100, 30}, {0, 0, 0}, {1, 3, 333}, {65535, 1, 65535}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.numerator << "/" << c.denominator);
        const std::string file = PngBuilder()
                                     .header(1, 1, 8, 0)
                                     .animationControl(1, 0)
                                     .frameControl(1, 1, 0, 0, c.numerator, c.denominator, 0, 0)
                                     .imageData("\x01", 1, 1)
                                     .end()
                                     .bytes();
        EXPECT_EQ(decode(file).delays, std::vector<uint16_t>{c.milliseconds});
    }
}

TEST(ApngDecoder, FewerFramesThanDeclaredKeepsThoseRead)
{
    // The animation control announces five frames, but the file ends after two.
    const std::string file = PngBuilder()
                                 .header(1, 1, 8, 0)
                                 .animationControl(5, 0)
                                 .frameControl(1, 1, 0, 0, 1, 10, 0, 0)
                                 .imageData("\x01", 1, 1)
                                 .frameControl(1, 1, 0, 0, 2, 10, 0, 0)
                                 .frameData("\x02", 1, 1)
                                 .end()
                                 .bytes();
    const ApngData result = decode(file);
    EXPECT_EQ(result.frameCount, 2u);
    EXPECT_EQ(result.delays, (std::vector<uint16_t>{100, 200}));
    // The buffer has to shrink to the frames read as well, not just the count, so its size agrees
    // with frameCount.
    EXPECT_EQ(result.pixels.size(), 2 * result.frameBytes());
    EXPECT_EQ(pixelsOf(result, 1), rgba({0x020202FF}));
}

} // namespace

// A later frame replaces a region whose canvas rows are longer than the frame's: each of its rows is unfiltered
// against the frame's own row above it, in the direct 8-bit RGBA path and in the path that expands samples.
TEST(ApngDecoder, FrameRegionsUnfilterAgainstTheirOwnRowAbove)
{
    struct Case
    {
        const char* name;
        uint8_t colorType;
        unsigned channels;
    };
    for (const Case& c : {Case{"RGBA", 6, 4}, Case{"RGB", 2, 3}}) {
        SCOPED_TRACE(c.name);
        const std::string canvas = noiseBytes(3 * 3 * c.channels, 11);
        // Two pixels wide against three for the canvas, so the row above lies at a different
        // distance in the two. Filter 4, Paeth, uses the bytes to the left, above and above left,
        // so a wrong row above spoils the result. The frame is written with blend 0, which
        // replaces, so the random alphas are not mixed in.
        const std::string region = noiseBytes(2 * 3 * c.channels, 12);
        const std::string file = PngBuilder()
                                     .header(3, 3, 8, c.colorType)
                                     .animationControl(2, 0)
                                     .frameControl(3, 3, 0, 0, 1, 10, 0, 0)
                                     .imageData(canvas, 3 * c.channels, c.channels, 5)
                                     .frameControl(2, 3, 1, 0, 1, 10, 0, 0)
                                     .frameData(region, 2 * c.channels, c.channels, 4)
                                     .end()
                                     .bytes();
        const ApngData result = decode(file);
        ASSERT_EQ(result.frameCount, 2u);
        // Column 0 stays as frame 0 left it; columns 1 and 2 are the region's.
        std::vector<uint8_t> expected;
        for (size_t y = 0; y < 3; ++y) {
            for (size_t x = 0; x < 3; ++x) {
                const std::string& source = x == 0 ? canvas : region;
                // The region starts at canvas column 1 and has rows of two pixels: canvas pixel x
                // = 2, y = 1 is region pixel 1 * 2 + 2 - 1 = 3.
                const size_t at = (x == 0 ? y * 3 : y * 2 + x - 1) * c.channels;
                expected.insert(expected.end(), source.begin() + long(at), source.begin() + long(at + c.channels));
                // RGB samples carry no alpha, so the decoder has to add an opaque one.
                if (c.channels == 3) expected.push_back(0xFF);
            }
        }
        EXPECT_EQ(pixelsOf(result, 1), expected);
    }
}
