#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The fixed parts of the PNG and APNG formats that both the decoder and the writer use: the signature,
// chunk types and big-endian numbers.
namespace png {

constexpr std::array<uint8_t, 8> kSignature = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr uint32_t kHeaderLength = 13;

// A chunk type as the big-endian number of its four bytes.
constexpr uint32_t chunkType(std::string_view name)
{
    return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 | uint32_t(uint8_t(name[2])) << 8 |
           uint32_t(uint8_t(name[3]));
}

constexpr uint32_t kIHDR = chunkType("IHDR");
constexpr uint32_t kIDAT = chunkType("IDAT");
constexpr uint32_t kIEND = chunkType("IEND");
constexpr uint32_t kPLTE = chunkType("PLTE");
constexpr uint32_t kTRNS = chunkType("tRNS");
constexpr uint32_t kACTL = chunkType("acTL");
constexpr uint32_t kFCTL = chunkType("fcTL");
constexpr uint32_t kFDAT = chunkType("fdAT");

enum ColorType : uint8_t
{
    Grey = 0,
    Rgb = 2,
    Palette = 3,
    GreyAlpha = 4,
    Rgba = 6,
};

enum FilterType : uint8_t
{
    FilterNone = 0,
    FilterSub = 1,
    FilterUp = 2,
    FilterAverage = 3,
    FilterPaeth = 4,
};

inline uint32_t readU32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

inline uint16_t readU16(const uint8_t* bytes)
{
    return uint16_t(bytes[0] << 8 | bytes[1]);
}

inline void writeU32(uint8_t* bytes, uint32_t value)
{
    bytes[0] = uint8_t(value >> 24);
    bytes[1] = uint8_t(value >> 16);
    bytes[2] = uint8_t(value >> 8);
    bytes[3] = uint8_t(value);
}

// The Paeth predictor of ISO/IEC 15948: whichever of left, up and upper-left is nearest to left + up −
// upper-left, ties going to left, then up.
inline uint8_t paethPredictor(int left, int up, int upperLeft)
{
    const int towardLeft = up - upperLeft;
    const int towardUp = left - upperLeft;
    const int distanceLeft = towardLeft < 0 ? -towardLeft : towardLeft;
    const int distanceUp = towardUp < 0 ? -towardUp : towardUp;
    const int sum = towardLeft + towardUp;
    const int distanceUpperLeft = sum < 0 ? -sum : sum;
    if (distanceLeft <= distanceUp && distanceLeft <= distanceUpperLeft) return uint8_t(left);
    return uint8_t(distanceUp <= distanceUpperLeft ? up : upperLeft);
}

} // namespace png
