/*
 * Produces sprite sheet files in memory: bitmap or cells make the content, compress encodes it,
 * and write puts the sheet header in front. The LZMA parameters are fields that both the encoder
 * and the written header use, so a reader can decode whatever combination a test sets.
 */
#include "support/sheetwriter.h"

#include "support/assetbytes.h"

#include <lzma.h>
#include <stdexcept>

std::string SheetWriter::bitmap(const std::vector<uint8_t>& rgba, uint32_t pixelOffset)
{
    AssetBytes bytes;
    // 14 bytes of file header plus the 108 of the information header.
    constexpr uint32_t kHeader = 122;
    bytes.raw("BM").u32(static_cast<uint32_t>(kHeader + kPixelBytes)).u32(0).u32(pixelOffset);
    // The version 4 information header: size, width, height, planes, bits, bit fields, image size,
    // resolution, palette, the four channel masks, the colour space and its unused end points and gammas.
    bytes.u32(108).u32(kSide).u32(kSide).u16(1).u16(32).u32(3).u32(static_cast<uint32_t>(kPixelBytes));
    bytes.u32(2835).u32(2835).u32(0).u32(0);
    bytes.u32(0x00FF0000).u32(0x0000FF00).u32(0x000000FF).u32(0xFF000000).u32(0x73524742).zeros(48);
    for (int row = kSide - 1; row >= 0; --row)
        for (int x = 0; x < kSide; ++x) {
            const uint8_t* pixel = rgba.data() + (static_cast<size_t>(row) * kSide + x) * 4;
            bytes.u8(pixel[2]).u8(pixel[1]).u8(pixel[0]).u8(pixel[3]);
        }
    return bytes.take();
}

std::string SheetWriter::compress(std::string_view bytes) const
{
    lzma_options_lzma options{};
    // The preset call returns true on failure. It fills in every option, so the sheet's own
    // parameters have to be assigned after it.
    if (lzma_lzma_preset(&options, 6)) throw std::runtime_error("liblzma has no preset 6");
    options.lc = lc;
    options.lp = lp;
    options.pb = pb;
    options.dict_size = dictionarySize;
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    // Data that does not compress can grow, hence the spare room; the encoder reports an error if
    // the output still does not fit.
    std::string out(bytes.size() + bytes.size() / 2 + 1024, '\0');
    size_t written = 0;
    const lzma_ret result =
        lzma_raw_buffer_encode(filters, nullptr, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                               reinterpret_cast<uint8_t*>(out.data()), &written, out.size());
    if (result != LZMA_OK) throw std::runtime_error("lzma_raw_buffer_encode failed: " + std::to_string(result));
    out.resize(written);
    return out;
}

std::string SheetWriter::write(std::string_view bytes) const
{
    const std::string data = compress(bytes);
    AssetBytes sheet;
    // The length below counts the 13 bytes of properties (1), dictionary size (4) and uncompressed
    // size (8) besides the data.
    sheet.zeros(leadingZeros).u8(0x70).u32(0x4D574B53);
    // The length as a 7-bit varint, low bits first.
    for (uint64_t length = data.size() + 13;; length >>= 7) {
        // Seven bits go out per byte, with the high bit set while more follow: 300 becomes AC 02.
        if (length < 0x80) {
            sheet.u8(static_cast<uint8_t>(length));
            break;
        }
        sheet.u8(static_cast<uint8_t>(0x80 | (length & 0x7F)));
    }
    // The three parameters share one byte: the defaults 3, 0 and 2 give (2 * 5 + 0) * 9 + 3 = 93.
    sheet.u8(static_cast<uint8_t>((pb * 5 + lp) * 9 + lc)).u32(dictionarySize).u64(bytes.size()).raw(data);
    return sheet.take();
}

std::vector<uint8_t> SheetWriter::cells(int width, int height)
{
    std::vector<uint8_t> rgba(kPixelBytes);
    const int columns = kSide / width;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // Cells count row by row: with 32 × 32 cells there are 12 columns, so pixel (40, 70)
            // lies in cell 2 * 12 + 1 = 25 and gets red 26.
            const int cell = (y / height) * columns + x / width;
            uint8_t* pixel = rgba.data() + (static_cast<size_t>(y) * kSide + x) * 4;
            pixel[0] = static_cast<uint8_t>(cell % 251 + 1);
            pixel[1] = static_cast<uint8_t>(cell / 251);
            pixel[2] = 7;
            pixel[3] = 255;
        }
    return rgba;
}
