#include "client/things/spritesheetfile.h"

#include "framework/stdext/exception.h"

#include <algorithm>
#include <lzma.h>

namespace spritesheetfile {
namespace {

constexpr size_t kMaxVarintBytes = 10;
constexpr size_t kPixelOffsetField = 10;
// Every match of the stream lies inside the bitmap, so a dictionary larger than the bitmap never helps; a
// larger one in the header is not allocated.
constexpr uint32_t kMaxDictionary = 1u << 20;

struct LzmaHeader
{
    lzma_options_lzma options{};
    size_t dataStart{0};
};

LzmaHeader readHeader(std::string_view file)
{
    const auto byteAt = [&](size_t position) {
        if (position >= file.size()) throw stdext::exception("sprite sheet header is cut short");
        return static_cast<uint8_t>(file[position]);
    };
    size_t position = 0;
    while (byteAt(position) == 0)
        ++position;
    // The marker, then a prefix of four bytes.
    position += 1 + 4;
    size_t varintBytes = 0;
    while (byteAt(position++) & 0x80)
        if (++varintBytes == kMaxVarintBytes) throw stdext::exception("sprite sheet length is too long");

    LzmaHeader header;
    const uint8_t properties = byteAt(position++);
    header.options.lc = properties % 9;
    header.options.lp = (properties / 9) % 5;
    header.options.pb = properties / 45;
    uint32_t dictionary = 0;
    for (int i = 0; i < 4; ++i)
        dictionary |= uint32_t{byteAt(position++)} << (8 * i);
    header.options.dict_size = std::clamp<uint32_t>(dictionary, LZMA_DICT_SIZE_MIN, kMaxDictionary);
    // The uncompressed size, which the stream's end marker makes needless.
    position += 8;
    if (position > file.size()) throw stdext::exception("sprite sheet header is cut short");
    header.dataStart = position;
    return header;
}

// Decodes into the calling thread's buffer; the bytes decoded.
size_t decompress(std::string_view file, const LzmaHeader& header, std::vector<uint8_t>& out)
{
    lzma_filter filters[] = {{LZMA_FILTER_LZMA1, const_cast<lzma_options_lzma*>(&header.options)},
                             {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream stream = LZMA_STREAM_INIT;
    const lzma_ret init = lzma_raw_decoder(&stream, filters);
    if (init != LZMA_OK) throw stdext::exception("failed to initialize lzma raw decoder result: {}", int(init));
    stream.next_in = reinterpret_cast<const uint8_t*>(file.data()) + header.dataStart;
    stream.avail_in = file.size() - header.dataStart;
    stream.next_out = out.data();
    stream.avail_out = out.size();
    const lzma_ret result = lzma_code(&stream, LZMA_FINISH);
    const size_t decoded = out.size() - stream.avail_out;
    lzma_end(&stream);
    if (result != LZMA_STREAM_END) throw stdext::exception("LZMA decompression failed");
    return decoded;
}

} // namespace

SpriteSheet::Pixels decode(std::string_view file)
{
    thread_local std::vector<uint8_t> bitmap(kMaxBitmapBytes);
    const size_t decoded = decompress(file, readHeader(file), bitmap);
    if (decoded < kPixelOffsetField + 4) throw stdext::exception("sprite sheet image offset out of bounds");
    uint64_t offset = 0;
    for (int i = 0; i < 4; ++i)
        offset |= uint64_t{bitmap[kPixelOffsetField + i]} << (8 * i);
    if (offset + kPixelBytes > decoded) throw stdext::exception("sprite sheet image offset out of bounds");

    // Blue, green, red, alpha with the bottom row first become red, green, blue, alpha with the top row
    // first; pure magenta is the sheets' transparent colour.
    SpriteSheet::Pixels pixels(kPixelBytes);
    for (int row = 0; row < kSide; ++row) {
        const uint8_t* source = bitmap.data() + offset + static_cast<size_t>(kSide - 1 - row) * kRowBytes;
        uint8_t* target = pixels.data() + static_cast<size_t>(row) * kRowBytes;
        for (size_t i = 0; i < kRowBytes; i += 4) {
            const uint8_t blue = source[i];
            const uint8_t green = source[i + 1];
            const uint8_t red = source[i + 2];
            if (red == 255 && green == 0 && blue == 255) continue;
            target[i] = red;
            target[i + 1] = green;
            target[i + 2] = blue;
            target[i + 3] = source[i + 3];
        }
    }
    return pixels;
}

} // namespace spritesheetfile
