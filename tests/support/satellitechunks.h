#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <lzma.h>
#include <stdexcept>
#include <string>

// Satellite chunk files written by the tests: a BMP picture made in memory, compressed into an LZMA-alone stream,
// behind the 32-byte prefix the reader skips.
struct BmpShape
{
    int width{512};
    int height{512};
    int bitsPerPixel{32};
    bool topDown{false};
    // Compression 3 with these masks in place of the plain byte order.
    bool bitFields{false};
    uint32_t redMask{0x00FF0000};
    uint32_t greenMask{0x0000FF00};
    uint32_t blueMask{0x000000FF};
};

// The pixel value at (x, y) of the picture, counted from its top row: the little-endian word a 32-bit pixel holds
// (its low three bytes for 24 bits).
using BmpPixels = std::function<uint32_t(int x, int y)>;

inline void putLittle(std::string& bytes, size_t at, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

inline std::string writeBmp(const BmpShape& shape, const BmpPixels& pixels)
{
    const size_t headerSize = shape.bitFields ? 66 : 54;
    const int bytesPerPixel = shape.bitsPerPixel / 8;
    const size_t stride = (static_cast<size_t>(shape.width) * bytesPerPixel + 3) & ~size_t{3};
    std::string bytes(headerSize + stride * shape.height, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    putLittle(bytes, 2, static_cast<uint32_t>(bytes.size()), 4);
    putLittle(bytes, 10, static_cast<uint32_t>(headerSize), 4);
    putLittle(bytes, 14, 40, 4);
    putLittle(bytes, 18, static_cast<uint32_t>(shape.width), 4);
    putLittle(bytes, 22, static_cast<uint32_t>(shape.topDown ? -shape.height : shape.height), 4);
    putLittle(bytes, 26, 1, 2);
    putLittle(bytes, 28, static_cast<uint32_t>(shape.bitsPerPixel), 2);
    putLittle(bytes, 30, shape.bitFields ? 3 : 0, 4);
    if (shape.bitFields) {
        putLittle(bytes, 54, shape.redMask, 4);
        putLittle(bytes, 58, shape.greenMask, 4);
        putLittle(bytes, 62, shape.blueMask, 4);
    }
    for (int y = 0; y < shape.height; ++y) {
        const int fileRow = shape.topDown ? y : shape.height - 1 - y;
        for (int x = 0; x < shape.width; ++x)
            putLittle(bytes, headerSize + fileRow * stride + static_cast<size_t>(x) * bytesPerPixel, pixels(x, y),
                      bytesPerPixel);
    }
    return bytes;
}

// The bytes in liblzma's LZMA-alone format, as the chunk files carry them.
inline std::string lzmaAlone(const std::string& bytes, uint32_t preset = 0)
{
    lzma_options_lzma options;
    lzma_lzma_preset(&options, preset);
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&stream, &options) != LZMA_OK) throw std::runtime_error("lzma_alone_encoder failed");
    std::string out(bytes.size() + bytes.size() / 2 + 1024, '\0');
    stream.next_in = reinterpret_cast<const uint8_t*>(bytes.data());
    stream.avail_in = bytes.size();
    stream.next_out = reinterpret_cast<uint8_t*>(out.data());
    stream.avail_out = out.size();
    const lzma_ret ret = lzma_code(&stream, LZMA_FINISH);
    out.resize(stream.total_out);
    lzma_end(&stream);
    if (ret != LZMA_STREAM_END) throw std::runtime_error("lzma_code failed");
    return out;
}

inline std::string chunkFile(const std::string& bmp)
{
    return std::string(32, 'P') + lzmaAlone(bmp);
}

// A chunk picture of one colour, 0xAARRGGBB.
inline std::string solidChunk(uint32_t argb, int side = 512)
{
    return chunkFile(writeBmp({.width = side, .height = side}, [argb](int, int) { return argb; }));
}
