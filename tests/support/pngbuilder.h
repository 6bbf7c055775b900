#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Builds PNG and APNG files chunk by chunk, right or deliberately wrong, for the codec's tests and the
// fuzzer's seeds. Scanlines are given unfiltered and filtered here, so every filter type can be chosen.
class PngBuilder
{
public:
    PngBuilder();

    PngBuilder& header(uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType, uint8_t interlace = 0);
    // Any chunk, its CRC computed.
    PngBuilder& chunk(std::string_view type, std::string_view data);
    PngBuilder& palette(const std::vector<uint32_t>& rgb); // 0xRRGGBB each
    PngBuilder& transparency(std::string_view data) { return chunk("tRNS", data); }
    // Unfiltered rows of rowBytes each, filtered by `filter` (0 to 4; 5 cycles through all), compressed and
    // written as IDAT chunks of at most chunkSize bytes.
    PngBuilder& imageData(std::string_view rows, size_t rowBytes, unsigned pixelDistance, uint8_t filter = 0,
                          size_t chunkSize = 1 << 20);
    PngBuilder& animationControl(uint32_t frames, uint32_t plays);
    PngBuilder& frameControl(uint32_t width, uint32_t height, uint32_t x, uint32_t y, uint16_t delayNumerator,
                             uint16_t delayDenominator, uint8_t dispose, uint8_t blend);
    // One fdAT chunk of the frame's rows, filtered by `filter`.
    PngBuilder& frameData(std::string_view rows, size_t rowBytes, unsigned pixelDistance, uint8_t filter = 0);
    PngBuilder& end() { return chunk("IEND", ""); }

    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
    uint32_t m_sequence = 0;
};

std::string bigEndian32(uint32_t value);
std::string bigEndian16(uint16_t value);
// Rows with their filter bytes in front, filtered by `filter` (5 cycles through 0 to 4, row by row).
std::string filterRows(std::string_view rows, size_t rowBytes, unsigned pixelDistance, uint8_t filter);
std::string zlibCompress(std::string_view raw, int level = 6);
// Deterministic pseudo-random bytes.
std::string noiseBytes(size_t count, uint32_t seed);
// Rows of one RGBA frame from 0xRRGGBBAA pixels, row by row.
std::string rgbaRows(const std::vector<uint32_t>& pixels);
