/*
 * Encodes an image held in memory and writes it to a stream as a PNG file. Each row goes into two
 * deflate streams, once plain and once through RowFilter, and both results stay in memory until
 * the last row is in. The smaller one has its zlib header adjusted, then is cut into IDAT chunks
 * between IHDR and IEND. Nothing reaches the output before compression has succeeded.
 */
#include "framework/graphics/png/pngwriter.h"

#include "framework/graphics/png/pngformat.h"
#include "framework/graphics/png/pngrowfilter.h"
#include "framework/stdext/exception.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <ostream>
#include <span>
#include <vector>
#include <zlib.h>

namespace {
using namespace png;

constexpr size_t kMaxIdatLength = 32768;
constexpr size_t kOutputStep = 64 * 1024;
constexpr int kWindowBits = 15;
constexpr int kMemoryLevel = 8;

// One level-9 deflate stream gathering its output in memory, ended on every way out of the writer.
class Deflater
{
public:
    // If this throws, the destructor does not run, so deflateEnd is called only for a stream that
    // was set up.
    explicit Deflater(int strategy)
    {
        if (deflateInit2(&m_stream, Z_BEST_COMPRESSION, Z_DEFLATED, kWindowBits, kMemoryLevel, strategy) != Z_OK)
            throw std::bad_alloc();
    }
    ~Deflater() { deflateEnd(&m_stream); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void write(const uint8_t* data, size_t size) { run(data, size, Z_NO_FLUSH); }
    // Call once, after the last write. The reference points into this object and is valid only
    // while it lives.
    std::vector<uint8_t>& finish()
    {
        if (run(nullptr, 0, Z_FINISH) != Z_STREAM_END)
            throw stdext::exception("deflate failed to finish the image data");
        return m_output;
    }

private:
    // Without Z_FINISH the loop ends when the input is consumed; with it, Z_OK means that more
    // output is pending, so it goes on until deflate returns another status.
    int run(const uint8_t* data, size_t size, int flush)
    {
        m_stream.next_in = const_cast<Bytef*>(data);
        m_stream.avail_in = uInt(size);
        int status = Z_OK;
        do {
            // Leaves at least 32 KiB free before every deflate call. next_out is set again
            // afterwards because resizing can move the buffer.
            if (m_output.size() - m_used < kOutputStep / 2) m_output.resize(m_used + kOutputStep);
            m_stream.next_out = m_output.data() + m_used;
            m_stream.avail_out = uInt(m_output.size() - m_used);
            status = deflate(&m_stream, flush);
            m_used = m_output.size() - m_stream.avail_out;
        } while (status == Z_OK && (m_stream.avail_in > 0 || flush == Z_FINISH));
        // Cuts off the unused tail, so that the vector's size is the length of the stream.
        if (flush == Z_FINISH) m_output.resize(m_used);
        return status;
    }

    z_stream m_stream{};
    std::vector<uint8_t> m_output;
    size_t m_used = 0;
};

// zlib writes the header of a 32 KiB window; a smaller image fits a smaller one, which readers with
// little memory are glad of. The data itself never reaches further back than the image is long.
void tightenWindow(std::vector<uint8_t>& zlibData, uint64_t uncompressedSize)
{
    if (zlibData.size() < 2) return;
    const uint8_t methodAndWindow = zlibData[0];
    if ((methodAndWindow & 0x0F) != Z_DEFLATED || (methodAndWindow >> 4) > 7) return;
    unsigned window = methodAndWindow >> 4;
    uint64_t half = uint64_t(1) << (window + 7);
    // `half` is half the current window, which is halved as long as that still holds all the data,
    // down to 256 bytes. For 4010 bytes, window goes from 7 (32 KiB) to 4 (4096 bytes).
    while (half >= uncompressedSize && half >= 256) {
        --window;
        half >>= 1;
    }
    const uint8_t tightened = uint8_t(window << 4 | Z_DEFLATED);
    if (tightened == methodAndWindow) return;
    const unsigned level = zlibData[1] & 0xE0;
    zlibData[0] = tightened;
    // The two header bytes, read as a big-endian number, must be divisible by 31, so the low five
    // bits are recomputed. 78 DA with window 4 becomes 48 C7: 0x48C7 is 18631, or 601 × 31.
    zlibData[1] = uint8_t(level + 31 - (tightened * 256 + level) % 31);
}

void writeChunk(std::ostream& output, uint32_t type, std::span<const uint8_t> data)
{
    uint8_t header[8];
    writeU32(header, uint32_t(data.size()));
    writeU32(header + 4, type);
    uLong crc = crc32(0, header + 4, 4);
    // The CRC covers type and data, not the length. Empty data is skipped because crc32 given a
    // null buffer returns its initial value and would lose the type's CRC.
    if (!data.empty()) crc = crc32(crc, data.data(), uInt(data.size()));
    uint8_t trailer[4];
    writeU32(trailer, uint32_t(crc));
    output.write(reinterpret_cast<const char*>(header), sizeof(header));
    output.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    output.write(reinterpret_cast<const char*>(trailer), sizeof(trailer));
}

uint8_t colorTypeOf(int channels)
{
    switch (channels) {
    case 1:
        return Grey;
    case 2:
        return GreyAlpha;
    case 3:
        return Rgb;
    default:
        return Rgba;
    }
}
} // namespace

void savePNG(std::ostream& output, int width, int height, int channels, const uint8_t* pixels)
{
    // Checked before anything is allocated or written; PNG limits both dimensions to 2^31 − 1.
    if (width <= 0 || height <= 0 || uint64_t(width) > 0x7FFFFFFF || uint64_t(height) > 0x7FFFFFFF || channels < 1 ||
        channels > 4 || !pixels)
        throw stdext::exception("cannot write a PNG file of {}x{} pixels with {} channels", width, height, channels);

    // Bytes 10 to 12 stay zero: deflate compression, the standard filter set and no interlacing.
    uint8_t header[kHeaderLength] = {};
    writeU32(header, uint32_t(width));
    writeU32(header + 4, uint32_t(height));
    header[8] = 8;
    header[9] = colorTypeOf(channels);

    const size_t rowBytes = size_t(width) * size_t(channels);
    Deflater unfiltered(Z_DEFAULT_STRATEGY);
    Deflater filtered(Z_FILTERED);
    RowFilter rowFilter(rowBytes, unsigned(channels));
    const uint8_t noFilter = FilterNone;
    const uint8_t* above = nullptr;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + size_t(y) * rowBytes;
        unfiltered.write(&noFilter, 1);
        unfiltered.write(row, rowBytes);
        // The filtered row is valid only until the next filter call, which is enough because write
        // consumes all its input before returning.
        filtered.write(rowFilter.filter(row, above), rowBytes + 1);
        above = row;
    }
    std::vector<uint8_t>& plain = unfiltered.finish();
    std::vector<uint8_t>& adaptive = filtered.finish();
    std::vector<uint8_t>& data = adaptive.size() < plain.size() ? adaptive : plain;
    // The uncompressed size counts one filter byte per row besides the pixels.
    tightenWindow(data, uint64_t(height) * (rowBytes + 1));

    output.write(reinterpret_cast<const char*>(kSignature.data()), kSignature.size());
    writeChunk(output, kIHDR, header);
    // 70000 bytes, for example, become chunks of 32768, 32768 and 4464.
    for (size_t start = 0; start < data.size(); start += kMaxIdatLength)
        writeChunk(output, kIDAT, std::span(data).subspan(start, std::min(kMaxIdatLength, data.size() - start)));
    writeChunk(output, kIEND, {});
}
