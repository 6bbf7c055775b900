#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Writes LZMA sprite sheets for the tests and the demo world: a 384 × 384 bitmap behind the 122-byte header,
// compressed by liblzma's raw LZMA1 encoder, behind the sheet header (leading zeros, marker, prefix, varint
// length, LZMA properties, dictionary size, uncompressed size).
struct SheetWriter
{
    static constexpr int kSide = 384;
    static constexpr size_t kPixelBytes = size_t{kSide} * kSide * 4;

    size_t leadingZeros{0};
    uint8_t lc{3};
    uint8_t lp{0};
    uint8_t pb{2};
    uint32_t dictionarySize{1u << 20};

    // The bitmap of RGBA pixels given top row first: blue, green, red, alpha, bottom row first. The pixel
    // offset at byte 10 is the one given; the pixels always follow the 122-byte header.
    static std::string bitmap(const std::vector<uint8_t>& rgba, uint32_t pixelOffset = 122);
    // The sheet file of the bytes (a bitmap, whole or not); throws std::runtime_error when liblzma fails.
    std::string write(std::string_view bytes) const;
    // The LZMA1 data alone, as write puts it after the header.
    std::string compress(std::string_view bytes) const;
    // 384 × 384 RGBA pixels where each cell of w × h has its own colour: red = cell index mod 251 + 1,
    // green = cell index / 251, blue = 7, alpha 255.
    static std::vector<uint8_t> cells(int width, int height);
};
