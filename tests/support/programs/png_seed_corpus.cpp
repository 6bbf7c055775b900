// Writes the seed corpus of the PNG fuzz target (fuzz/corpus/png/) from our own PNG builder: one small
// image of every colour type and depth with every filter, the transparency forms, animations with each
// dispose and blend op, and files cut or damaged in the ways the decoder must refuse.
//   png_seed_corpus <directory>
#include "support/pngbuilder.h"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

// The directory must exist already, since ofstream does not create it; main does so before the
// first call.
void save(const std::filesystem::path& directory, const std::string& name, const std::string& bytes)
{
    std::ofstream(directory / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Five rows with the cycling filter use each of the five filter types once. The same seed gives
// the same noise, so a rerun writes the same pixels.
std::string stillImage(uint8_t colorType, uint8_t depth, unsigned channels, uint32_t seed)
{
    const uint32_t width = 5, height = 5;
    const unsigned bits = channels * depth;
    // Rounds up to whole bytes: five 1-bit pixels take 1 byte, five pixels of 48 bits take 30. The
    // pixel distance below rounds likewise, so it is at least 1 for depths under 8.
    const size_t rowBytes = (width * bits + 7) / 8;
    PngBuilder png;
    png.header(width, height, depth, colorType);
    if (colorType == 3) {
        std::vector<uint32_t> entries;
        // A full palette of 2^depth entries keeps every index that the noise can form in range.
        for (uint32_t i = 0; i < (1u << depth); ++i)
            entries.push_back(i * 0x010307);
        png.palette(entries).transparency("\x00\x80\xff");
    }
    return png.imageData(noiseBytes(rowBytes * height, seed), rowBytes, (bits + 7) / 8, 5).end().bytes();
}

std::string animation()
{
    PngBuilder png;
    png.header(3, 2, 8, 6).animationControl(4, 2);
    // The first frame is the IDAT image itself, so it covers the whole 3 by 2 canvas. Its delay
    // denominator of 0 counts as 100 in APNG, making 1/100 second.
    png.frameControl(3, 2, 0, 0, 1, 0, 2, 1).imageData(noiseBytes(24, 1), 12, 4, 1);
    // Later frames must stay inside the canvas: x 1 + width 2 = 3 and y 1 + height 1 = 2 just fit.
    png.frameControl(2, 1, 1, 1, 3, 100, 1, 1).frameData(noiseBytes(8, 2), 8, 4, 4);
    png.frameControl(1, 2, 0, 0, 5, 10, 2, 0).frameData(noiseBytes(8, 3), 4, 4, 2);
    png.frameControl(3, 1, 0, 1, 0, 0, 0, 1).frameData(noiseBytes(12, 4), 12, 4, 3);
    return png.end().bytes();
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::cerr << "usage: png_seed_corpus <directory>\n";
        return 2;
    }
    const std::filesystem::path directory = argv[1];
    std::filesystem::create_directories(directory);

    // The colour type and depth pairs that PNG allows; a palette image has one channel, its index.
    const struct
    {
        uint8_t colorType, depth;
        unsigned channels;
    } formats[] = {{0, 1, 1}, {0, 2, 1}, {0, 4, 1}, {0, 8, 1}, {0, 16, 1}, {2, 8, 3}, {2, 16, 3}, {3, 1, 1},
                   {3, 2, 1}, {3, 4, 1}, {3, 8, 1}, {4, 8, 2}, {4, 16, 2}, {6, 8, 4}, {6, 16, 4}};
    uint32_t seed = 1;
    for (const auto& format : formats)
        save(directory, "type" + std::to_string(format.colorType) + "-depth" + std::to_string(format.depth),
             stillImage(format.colorType, format.depth, format.channels, seed++));

    // 0x1b holds the 2-bit samples 0, 1, 2, 3, so the key 2 makes the third pixel transparent.
    save(directory, "grey-key",
         PngBuilder().header(4, 1, 2, 0).transparency(bigEndian16(2)).imageData("\x1b", 1, 1).end().bytes());
    // The key is 16 bits per channel even at depth 8; it matches the first pixel (1, 2, 3) and not
    // the second.
    save(directory, "rgb-key",
         PngBuilder()
             .header(2, 1, 8, 2)
             .transparency(bigEndian16(1) + bigEndian16(2) + bigEndian16(3))
             .imageData(std::string("\x01\x02\x03\x04\x05\x06", 6), 6, 3)
             .end()
             .bytes());
    save(directory, "animation", animation());
    // The 256 bytes of noise hardly compress, so chunks of 16 bytes split the zlib stream many
    // times.
    save(directory, "split-idat",
         PngBuilder().header(8, 8, 8, 6).imageData(noiseBytes(256, 9), 32, 4, 5, 16).end().bytes());
    const std::string whole = stillImage(6, 8, 4, 20);
    // The 20 bytes are the 12 of IEND, the CRC of IDAT and the zlib checksum before it.
    save(directory, "truncated", whole.substr(0, whole.size() - 20));
    save(directory, "interlaced", PngBuilder().header(2, 2, 8, 6, 1).end().bytes());
    // The frame data follows acTL directly, with neither a frame control nor an IDAT before it.
    save(directory, "fdat-before-fctl",
         PngBuilder().header(1, 1, 8, 0).animationControl(1, 0).frameData("\x01", 1, 1).end().bytes());
    return 0;
}
