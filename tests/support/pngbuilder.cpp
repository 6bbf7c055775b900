/*
 * Assembles PNG and APNG files byte by byte, so that a test controls every field. Pixel rows are
 * filtered, compressed with zlib and wrapped in chunks; each chunk method ends in chunk(), which
 * appends to one growing string and returns the builder for chaining. Chunks land in the order of
 * the calls, and neither that order nor the agreement of sizes with the header is checked, so the
 * caller answers for both.
 */
#include "support/pngbuilder.h"

#include <cstdlib>
#include <stdexcept>
#include <zlib.h>

namespace {
// Picks the neighbour nearest to left + up - upperLeft: for 10, 20 and 15 the estimate is 15, so
// upperLeft wins. Ties go to left, then up; a decoder breaks them the same way, so the order of
// the tests must stay.
int paeth(int left, int up, int upperLeft)
{
    const int estimate = left + up - upperLeft;
    const int toLeft = std::abs(estimate - left), toUp = std::abs(estimate - up),
              toUpperLeft = std::abs(estimate - upperLeft);
    if (toLeft <= toUp && toLeft <= toUpperLeft) return left;
    return toUp <= toUpperLeft ? up : upperLeft;
}
} // namespace

std::string bigEndian32(uint32_t value)
{
    // The cast keeps the low byte of each shifted value: 0x01020304 becomes the bytes 1, 2, 3, 4.
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

std::string bigEndian16(uint16_t value)
{
    return {char(value >> 8), char(value)};
}

// Puts a type byte before each row and replaces every byte by its difference from a predictor.
// `pixelDistance` is the distance in bytes to the matching byte of the pixel on the left. Bytes
// after the last full row are dropped, and a rowBytes of 0 gives an empty result.
std::string filterRows(std::string_view rows, size_t rowBytes, unsigned pixelDistance, uint8_t filter)
{
    const size_t height = rowBytes ? rows.size() / rowBytes : 0;
    std::string out;
    out.reserve(height * (rowBytes + 1));
    for (size_t y = 0; y < height; ++y) {
        // Filter 5 is no PNG type but asks for all five in turn: row 7 gets type 2.
        const uint8_t type = filter == 5 ? uint8_t(y % 5) : filter;
        const auto at = [&](size_t row, size_t i) { return int(uint8_t(rows[row * rowBytes + i])); };
        out.push_back(char(type));
        for (size_t i = 0; i < rowBytes; ++i) {
            // Neighbours outside the image count as 0, and they are read from the unfiltered rows,
            // which a decoder has restored by then.
            const int left = i >= pixelDistance ? at(y, i - pixelDistance) : 0;
            const int up = y > 0 ? at(y - 1, i) : 0;
            const int upperLeft = y > 0 && i >= pixelDistance ? at(y - 1, i - pixelDistance) : 0;
            int predictor = 0;
            switch (type) {
            case 1:
                predictor = left;
                break;
            case 2:
                predictor = up;
                break;
            case 3:
                // Added as ints, so 200 and 100 average to 150 without wrapping at 256.
                predictor = (left + up) / 2;
                break;
            case 4:
                predictor = paeth(left, up, upperLeft);
                break;
            // Type 0 lands here, as does a number above 5, which is still written as the row's
            // type byte.
            default:
                break;
            }
            // The difference wraps modulo 256: 5 - 10 is stored as 251, and adding 10 gives 5
            // again.
            out.push_back(char(at(y, i) - predictor));
        }
    }
    return out;
}

std::string zlibCompress(std::string_view raw, int level)
{
    // The bound covers the worst case; compress2 then sets `size` to the length really written, to
    // which the string is cut.
    uLongf size = compressBound(uLong(raw.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                  uLong(raw.size()), level) != Z_OK)
        throw std::runtime_error("compress2 failed");
    out.resize(size);
    return out;
}

std::string noiseBytes(size_t count, uint32_t seed)
{
    std::string out(count, '\0');
    // The same seed gives the same bytes. The + 1 starts seed 0 at state 1, as a state of 0 would
    // stay 0 through the shifts.
    uint32_t state = seed * 2654435761U + 1;
    for (char& byte : out) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = char(state >> 24);
    }
    return out;
}

std::string rgbaRows(const std::vector<uint32_t>& pixels)
{
    std::string out;
    // Red is the highest byte here, so 0xFF000080 is half-transparent red.
    for (const uint32_t pixel : pixels)
        out += bigEndian32(pixel);
    return out;
}

PngBuilder::PngBuilder() : m_bytes("\x89PNG\r\n\x1a\n", 8) {}

PngBuilder& PngBuilder::header(uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType, uint8_t interlace)
{
    // The two zeros are the compression and filter methods, for which PNG defines no other value.
    return chunk("IHDR", bigEndian32(width) + bigEndian32(height) +
                             std::string{char(depth), char(colorType), 0, 0, char(interlace)});
}

PngBuilder& PngBuilder::chunk(std::string_view type, std::string_view data)
{
    m_bytes += bigEndian32(uint32_t(data.size()));
    m_bytes += type;
    // The checksum covers type and data but not the length, and the length counts the data alone.
    // `type` is written as given, so it must be four characters.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), uInt(type.size()));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
    m_bytes += data;
    m_bytes += bigEndian32(uint32_t(crc));
    return *this;
}

PngBuilder& PngBuilder::palette(const std::vector<uint32_t>& rgb)
{
    std::string data;
    for (const uint32_t entry : rgb)
        data += {char(entry >> 16), char(entry >> 8), char(entry)};
    return chunk("PLTE", data);
}

PngBuilder& PngBuilder::imageData(std::string_view rows, size_t rowBytes, unsigned pixelDistance, uint8_t filter,
                                  size_t chunkSize)
{
    const std::string compressed = zlibCompress(filterRows(rows, rowBytes, pixelDistance, filter));
    // All the chunks carry one zlib stream cut at any byte: 250 bytes with a chunkSize of 100 make
    // chunks of 100, 100 and 50. chunkSize must be above 0, or the loop would not advance.
    for (size_t start = 0; start < compressed.size(); start += chunkSize)
        chunk("IDAT", std::string_view(compressed).substr(start, chunkSize));
    return *this;
}

PngBuilder& PngBuilder::animationControl(uint32_t frames, uint32_t plays)
{
    return chunk("acTL", bigEndian32(frames) + bigEndian32(plays));
}

PngBuilder& PngBuilder::frameControl(uint32_t width, uint32_t height, uint32_t x, uint32_t y, uint16_t delayNumerator,
                                     uint16_t delayDenominator, uint8_t dispose, uint8_t blend)
{
    // The sequence number is shared with frameData, as APNG counts both chunk types in one series;
    // calls must therefore come in file order.
    return chunk("fcTL", bigEndian32(m_sequence++) + bigEndian32(width) + bigEndian32(height) + bigEndian32(x) +
                             bigEndian32(y) + bigEndian16(delayNumerator) + bigEndian16(delayDenominator) +
                             std::string{char(dispose), char(blend)});
}

PngBuilder& PngBuilder::frameData(std::string_view rows, size_t rowBytes, unsigned pixelDistance, uint8_t filter)
{
    // Each call compresses its rows as a zlib stream of its own, so one call has to hold a whole
    // frame.
    return chunk("fdAT", bigEndian32(m_sequence++) + zlibCompress(filterRows(rows, rowBytes, pixelDistance, filter)));
}
