// Reading one chunk file: its name, its LZMA-alone stream and the BMP picture inside. Chunk files come from outside
// the program, so every field is checked before it is used.
#include "client/map/satellitemap.h"

#include "framework/core/archives/lzmastream.h"
#include "framework/core/logger.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/image.h"
#include "framework/graphics/textures/texture.h"

#include <array>
#include <bit>
#include <cctype>
#include <charconv>
#include <cstring>
#include <vector>

namespace {
// Bytes in front of the LZMA-alone header, dropped before decoding.
constexpr size_t kPrefixSize = 32;
// The prefix of 32 plus the 13-byte LZMA-alone header; a file must be longer than this to hold any
// compressed data.
constexpr size_t kSmallestFile = 45;
constexpr uint64_t kDecoderMemoryLimit = 64ull << 20;
// 64 MiB is 4096 * 4096 * 4, the pixels of the largest picture decodeBmp accepts at 32 bits, with
// 2048 bytes over for headers.
constexpr size_t kOutputLimit = (64u << 20) + 2048;
// Room for a 512 by 512 picture at 32 bits and its headers, so that a normal chunk decodes without
// the output being reallocated.
constexpr size_t kReservedOutput = 512 * 512 * 4 + 2048;
constexpr size_t kDecodeStep = 65536;
constexpr int kMaxBmpSide = 4096;

// The reading of "%15[a-z]-%d-%d-%d-%d-": after the last number the literal dash decides nothing, as it does
// not for sscanf's count of fields read.
class NameReader
{
public:
    // Keeps only a view, so the text must outlive the reader.
    explicit NameReader(std::string_view text) : m_text(text) {}

    // Stops after 15 letters, so a longer word leaves a letter where dash() expects its dash and
    // the name is refused.
    bool kind(std::string& out)
    {
        size_t length = 0;
        while (length < 15 && m_at + length < m_text.size() && m_text[m_at + length] >= 'a' &&
               m_text[m_at + length] <= 'z')
            ++length;
        if (length == 0) return false;
        out = m_text.substr(m_at, length);
        m_at += length;
        return true;
    }
    bool dash()
    {
        if (m_at >= m_text.size() || m_text[m_at] != '-') return false;
        ++m_at;
        return true;
    }
    // Leading white space and one sign, as %d takes them; a value outside int is refused rather than wrapped.
    bool number(int& out)
    {
        while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at])))
            ++m_at;
        // std::from_chars accepts a minus but no plus, so the plus is skipped by hand. The second
        // test refuses "+-5", which would otherwise be read as -5.
        if (m_at < m_text.size() && m_text[m_at] == '+') {
            ++m_at;
            if (m_at < m_text.size() && m_text[m_at] == '-') return false;
        }
        const char* begin = m_text.data() + m_at;
        const auto [end, error] = std::from_chars(begin, m_text.data() + m_text.size(), out);
        if (error != std::errc()) return false;
        m_at += static_cast<size_t>(end - begin);
        return true;
    }

private:
    std::string_view m_text;
    // Index of the first unread character; it moves only past what has been matched.
    size_t m_at{0};
};

// Copies byte by byte because header fields need not be aligned. The caller must have checked that
// four bytes exist at `at`, and the result is little-endian only on a little-endian machine.
uint32_t readLittle32(std::string_view data, size_t at)
{
    uint32_t value;
    std::memcpy(&value, data.data() + at, sizeof value);
    return value;
}

uint16_t readLittle16(std::string_view data, size_t at)
{
    uint16_t value;
    std::memcpy(&value, data.data() + at, sizeof value);
    return value;
}

// One channel of a bit-field pixel; a mask of no bits is an absent channel.
uint8_t channelOf(uint32_t pixel, uint32_t mask, uint8_t absent)
{
    // This test must come first: std::countr_zero(0) is 32, and shifting a 32-bit value by 32 is
    // undefined. Otherwise a mask of 0x00FF0000 turns pixel 0x80402010 into 0x40.
    if (mask == 0) return absent;
    return static_cast<uint8_t>((pixel & mask) >> std::countr_zero(mask));
}
} // namespace

// Fills everything but the path, which indexDirectory adds. For example
// "satellite-16-5--3-7-a.bmp.lzma" gives lod 16, x 5, y -3 and floor 7: the first of the two
// dashes separates, the second is the sign.
std::optional<ChunkInfo> SatelliteMap::parseChunkName(std::string_view name)
{
    if (name.size() < 9 || name.find(".bmp.lzma") == std::string_view::npos) return std::nullopt;
    NameReader reader(name);
    std::string kind;
    ChunkInfo info{};
    if (!reader.kind(kind) || !reader.dash() || !reader.number(info.lod) || !reader.dash() || !reader.number(info.x) ||
        !reader.dash() || !reader.number(info.y) || !reader.dash() || !reader.number(info.floor))
        return std::nullopt;
    if (kind != "satellite" && kind != "minimap") return std::nullopt;
    // indexEntry and the level choice when drawing rely on these three values.
    if (info.lod != 16 && info.lod != 32 && info.lod != 64) return std::nullopt;
    if (info.floor < 0 || info.floor > 15) return std::nullopt;
    info.isSatellite = kind == "satellite";
    return info;
}

// Returns null on any failure, and drawChunks then marks the chunk so that it is not read again
// for each frame.
TexturePtr SatelliteMap::loadChunk(const ChunkRecord& chunk)
{
    std::string contents;
    try {
        contents = g_resources.readFileContents(chunk.path);
    } catch (const std::exception& e) {
        g_logger.warning("SatelliteMap: cannot read '{}': {}", chunk.path, e.what());
        return nullptr;
    }
    const std::vector<uint8_t> bmp = decompressLzma(contents);
    if (bmp.empty()) return nullptr;
    const ImagePtr image = decodeBmp(std::string_view(reinterpret_cast<const char*>(bmp.data()), bmp.size()));
    if (!image) return nullptr;
    // drawChunks takes its source rectangle as the full kChunkPixels square, so another size would
    // be drawn wrongly.
    if (image->getWidth() != kChunkPixels || image->getHeight() != kChunkPixels) {
        g_logger.error("SatelliteMap: chunk '{}' has unexpected size {}x{} (expected 512x512), skipping", chunk.path,
                       image->getWidth(), image->getHeight());
        return nullptr;
    }
    return std::make_shared<Texture>(image, false, false);
}

std::vector<uint8_t> SatelliteMap::decompressLzma(std::string_view data)
{
    if (data.size() <= kSmallestFile) return {};
    // A copy, because the size field in bytes 5 to 12 of the header is overwritten. All bits set
    // means "size unknown" in this format.
    std::vector<uint8_t> stream(data.begin() + kPrefixSize, data.end());
    // The header's uncompressed size is not trusted: the stream must carry its own end marker.
    std::memset(stream.data() + 5, 0xFF, 8);

    LzmaStream decoder;
    if (const lzma_ret ret = lzma_alone_decoder(decoder.get(), kDecoderMemoryLimit); ret != LZMA_OK) {
        if (ret == LZMA_MEMLIMIT_ERROR)
            g_logger.warning("SatelliteMap: LZMA decoder init failed: memory limit exceeded");
        else
            g_logger.warning("SatelliteMap: failed to init LZMA decoder");
        return {};
    }

    std::vector<uint8_t> output;
    output.reserve(kReservedOutput);
    std::array<uint8_t, kDecodeStep> step;
    decoder->next_in = stream.data();
    decoder->avail_in = stream.size();
    lzma_ret ret = LZMA_OK;
    // All input is supplied at once, and LZMA_FINISH tells the decoder when none is left. A
    // truncated stream then stops making progress, which liblzma reports as LZMA_BUF_ERROR, so the
    // loop ends.
    while (ret == LZMA_OK) {
        decoder->next_out = step.data();
        decoder->avail_out = step.size();
        ret = lzma_code(decoder.get(), decoder->avail_in > 0 ? LZMA_RUN : LZMA_FINISH);
        const size_t produced = step.size() - decoder->avail_out;
        // Tested before appending, so the output never grows past the limit, however well the data
        // was compressed.
        if (output.size() + produced > kOutputLimit) {
            g_logger.warning("SatelliteMap: decompressed size exceeds limit, aborting '{}'", "chunk");
            return {};
        }
        output.insert(output.end(), step.data(), step.data() + produced);
    }
    // Only the end marker counts as success; partial output is discarded, and the caller sees an
    // empty vector.
    if (ret != LZMA_STREAM_END) {
        g_logger.warning("SatelliteMap: LZMA decompression error ({})", static_cast<int>(ret));
        return {};
    }
    return output;
}

// Returns RGBA pixels with the top row first, whichever layout and row order the file has, or null
// for a picture it does not support.
ImagePtr SatelliteMap::decodeBmp(std::string_view data)
{
    // At least 54 bytes, the two standard headers, which cover each fixed field read below.
    if (data.size() <= 53 || data.substr(0, 2) != "BM") return nullptr;
    const uint32_t offset = readLittle32(data, 10);
    const auto width = static_cast<int32_t>(readLittle32(data, 18));
    const auto height = static_cast<int32_t>(readLittle32(data, 22));
    const uint16_t bitsPerPixel = readLittle16(data, 28);
    const uint32_t compression = readLittle32(data, 30);
    const bool topDown = height < 0;
    // Widened before negating, since the lowest int32_t has no positive counterpart. A negative
    // height means the rows are stored from the top.
    const int64_t rows = topDown ? -static_cast<int64_t>(height) : height;
    if (width < 1 || width > kMaxBmpSide || rows < 1 || rows > kMaxBmpSide) return nullptr;

    if (compression != 0 && compression != 3) {
        g_logger.warning("SatelliteMap: unsupported BMP compression {}", compression);
        return nullptr;
    }
    if (bitsPerPixel != 32 && bitsPerPixel != 24) return nullptr;
    const bool bitFields = compression == 3;
    if (bitFields && bitsPerPixel == 24) {
        g_logger.warning("SatelliteMap: BI_BITFIELDS only supported for 32-bpp");
        return nullptr;
    }
    // The three colour masks follow the 54 header bytes, four bytes each, and so end at 66.
    if (bitFields && data.size() < 66) return nullptr;
    const uint32_t red = bitFields ? readLittle32(data, 54) : 0x00FF0000;
    const uint32_t green = bitFields ? readLittle32(data, 58) : 0x0000FF00;
    const uint32_t blue = bitFields ? readLittle32(data, 62) : 0x000000FF;
    // Whatever bits the colours leave over are alpha. Masks for the usual three low bytes leave
    // 0xFF000000; if no bit is left, channelOf returns 255 and the picture is opaque.
    const uint32_t alpha = ~(red | green | blue);

    const int bytesPerPixel = bitsPerPixel / 8;
    // Rows are padded to a multiple of four bytes: 5 pixels at 24 bits take 15 bytes, and (15 + 3)
    // with its low two bits cleared is 16.
    const uint64_t stride = (static_cast<uint64_t>(width) * bytesPerPixel + 3) & ~uint64_t{3};
    // Done in 64 bits so that the sum cannot wrap. It covers the last row with its padding, so the
    // loops below need no bounds tests.
    if (offset >= data.size() || data.size() < offset + stride * static_cast<uint64_t>(rows)) return nullptr;

    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(rows) * 4);
    uint8_t* out = pixels.data();
    for (int64_t row = 0; row < rows; ++row) {
        const int64_t fileRow = topDown ? row : rows - 1 - row;
        const auto* in =
            reinterpret_cast<const uint8_t*>(data.data() + offset + static_cast<uint64_t>(fileRow) * stride);
        // One loop per layout, so that the plain ones run without a test per pixel.
        if (bitFields) {
            for (int x = 0; x < width; ++x, in += 4, out += 4) {
                uint32_t value;
                std::memcpy(&value, in, sizeof value);
                out[0] = channelOf(value, red, 0);
                out[1] = channelOf(value, green, 0);
                out[2] = channelOf(value, blue, 0);
                out[3] = channelOf(value, alpha, 255);
            }
        } else if (bytesPerPixel == 4) {
            for (int x = 0; x < width; ++x, in += 4, out += 4) {
                uint32_t value;
                std::memcpy(&value, in, sizeof value);
                // Swaps red and blue and keeps green and alpha in place: 0x80112233 becomes
                // 0x80332211.
                value = (value & 0xFF00FF00) | (value >> 16 & 0xFF) | (value & 0xFF) << 16;
                std::memcpy(out, &value, sizeof value);
            }
        } else {
            for (int x = 0; x < width; ++x, in += 3, out += 4) {
                // The file stores blue, green, red.
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
                out[3] = 255;
            }
        }
    }
    auto image = std::make_shared<Image>(Size(width, static_cast<int>(rows)), 4, std::move(pixels));
    return image;
}
