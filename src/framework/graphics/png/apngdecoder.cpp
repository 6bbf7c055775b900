#include "framework/graphics/png/apngdecoder.h"

#include "framework/core/logger.h"
#include "framework/graphics/png/pngcompose.h"
#include "framework/graphics/png/pngformat.h"
#include "framework/graphics/png/pngunfilter.h"
#include "framework/stdext/exception.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <new>
#include <string>
#include <utility>
#include <vector>
#include <zlib.h>

namespace {
using namespace png;

// Why a file is refused; caught at the decoder's edge and logged with the file's name.
class DecodeError : public stdext::exception
{
    using stdext::exception::exception;
};

// Deflate cannot expand one compressed byte to more than 1,032 bytes (a 258-byte match in two one-bit
// codes), so frame data below 1/1032 of the frame's size is short before any memory is spent on it.
constexpr uint64_t kMaxDeflateRatio = 1032;

// The inflated rows that a frame is decoded through at a time.
constexpr size_t kBandBytes = 256 * 1024;

constexpr size_t kFrameControlLength = 26;
constexpr size_t kAnimationControlLength = 8;
constexpr uint16_t kDefaultDelayDenominator = 100;

enum DisposeOp : uint8_t
{
    DisposeNone = 0,
    DisposeBackground = 1,
    DisposePrevious = 2,
};

// The region of the canvas that a frame covers, and what happens to it after it was shown.
struct FrameControl
{
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t dispose = DisposeNone;
    Blend blend = Blend::Source;
};

std::string chunkName(uint32_t type)
{
    std::string name(4, '?');
    for (int i = 0; i < 4; ++i) {
        const char byte = char(type >> (24 - 8 * i));
        if (byte >= 32 && byte < 127) name[size_t(i)] = byte;
    }
    return name;
}

bool isLetter(uint8_t byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

bool validDepth(uint8_t colorType, uint8_t depth)
{
    switch (colorType) {
    case Grey:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case Palette:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case Rgb:
    case GreyAlpha:
    case Rgba:
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

unsigned channelsOf(uint8_t colorType)
{
    switch (colorType) {
    case Rgb:
        return 3;
    case GreyAlpha:
        return 2;
    case Rgba:
        return 4;
    default:
        return 1;
    }
}

// One zlib inflate stream for all frames of a file, ended on every way out of the decoder.
class Inflater
{
public:
    Inflater()
    {
        if (inflateInit(&m_stream) != Z_OK) throw std::bad_alloc();
    }
    ~Inflater() { inflateEnd(&m_stream); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Starts on a frame's compressed data, the chunks' parts in their order, from which its rows are then read
    // one after another. The parts must outlive the reads.
    void begin(const std::vector<std::span<const uint8_t>>& parts, uint64_t frameSize)
    {
        inflateReset(&m_stream);
        m_stream.avail_in = 0;
        m_parts = &parts;
        m_nextPart = 0;
        m_produced = 0;
        m_frameSize = frameSize;
    }

    // Fills the next `size` bytes of the frame; data beyond the frame, and a missing checksum after it, do not
    // matter. Z_FINISH spares zlib its window copies when the read ends the frame, as a one-band frame's does.
    void read(uint8_t* output, size_t size)
    {
        m_stream.next_out = output;
        m_stream.avail_out = uInt(size);
        int status = Z_OK;
        do {
            // Each chunk's part is inflated where it lies in the file: no copy of the frame's compressed data.
            if (m_stream.avail_in == 0 && m_nextPart < m_parts->size()) {
                const std::span<const uint8_t> part = (*m_parts)[m_nextPart++];
                m_stream.next_in = const_cast<Bytef*>(part.data());
                m_stream.avail_in = uInt(part.size());
            }
            status = inflate(&m_stream, Z_FINISH);
            if (status == Z_DATA_ERROR || status == Z_NEED_DICT || status == Z_STREAM_ERROR)
                throw DecodeError("image data is corrupt ({})", m_stream.msg ? m_stream.msg : "zlib refused it");
            if (status == Z_MEM_ERROR) throw std::bad_alloc();
        } while (m_stream.avail_out > 0 && status != Z_STREAM_END && m_nextPart < m_parts->size());
        m_produced += size - m_stream.avail_out;
        if (m_stream.avail_out > 0)
            throw DecodeError("image data is truncated: {} of {} bytes", m_produced, m_frameSize);
    }

private:
    z_stream m_stream{};
    const std::vector<std::span<const uint8_t>>* m_parts = nullptr;
    size_t m_nextPart = 0;
    uint64_t m_produced = 0;
    uint64_t m_frameSize = 0;
};

class ApngDecoder
{
public:
    ApngDecoder(std::span<const uint8_t> data, ApngData& result) : m_data(data), m_result(result) { m_format.reset(); }

    // Throws DecodeError for a file it refuses.
    void decode()
    {
        readHeader();
        while (readChunk()) {
        }
        // Reading stopped at "IEND", at the end of the file or at a chunk that is no chunk: whatever data
        // is pending still belongs to the current frame.
        if (!m_pending.empty()) finishFrame(false);
        if (!m_decodedAny) throw DecodeError("no image data");

        m_result.frameCount = m_animated ? std::max(m_result.framesSeen, 1U) : 1;
        if (m_result.framesSeen == 0) m_result.delays.clear();
        ensureSlots(m_result.frameCount);
        m_result.pixels.resize(m_result.frameCount * m_result.frameBytes());
    }

private:
    void readHeader()
    {
        if (m_data.size() < kSignature.size() || !std::equal(kSignature.begin(), kSignature.end(), m_data.begin()))
            throw DecodeError("not a PNG file (bad signature)");
        m_pos = kSignature.size();
        if (m_data.size() - m_pos < 8 + kHeaderLength + 4 || readU32(at(0)) != kHeaderLength || readU32(at(4)) != kIHDR)
            throw DecodeError("the file does not start with a 13-byte IHDR chunk");
        const uint8_t* header = at(8);
        m_pos += 8 + kHeaderLength + 4;

        const uint32_t width = readU32(header), height = readU32(header + 4);
        const uint8_t depth = header[8], colorType = header[9], interlace = header[12];
        if (width == 0 || height == 0) throw DecodeError("image size {}x{} is empty", width, height);
        if (width > kMaxSide || height > kMaxSide)
            throw DecodeError("image size {}x{} exceeds the largest side of {} pixels", width, height, kMaxSide);
        if (uint64_t(width) * height > kMaxFramePixels)
            throw DecodeError("image size {}x{} exceeds the limit of {} pixels", width, height, kMaxFramePixels);
        if (!validDepth(colorType, depth))
            throw DecodeError("bit depth {} is not valid for colour type {}", depth, colorType);
        if (interlace == 1)
            throw DecodeError("interlaced (Adam7) images are not supported; save the file without interlacing");
        if (interlace != 0) throw DecodeError("unknown interlace method {}", interlace);

        m_result.width = width;
        m_result.height = height;
        m_format.colorType = colorType;
        m_format.depth = depth;
        const unsigned bits = channelsOf(colorType) * depth;
        m_bitsPerPixel = bits;
        m_pixelDistance = (bits + 7) / 8;
        m_frame.width = width;
        m_frame.height = height;
    }

    // Handles one chunk; false when reading stops.
    bool readChunk()
    {
        if (m_data.size() - m_pos < 8) return false;
        const uint32_t length = readU32(at(0));
        const uint32_t type = readU32(at(4));
        if (!std::all_of(at(4), at(8), isLetter)) return false;
        if (length > m_data.size() - m_pos - 8 || m_data.size() - m_pos - 8 - length < 4)
            throw DecodeError("chunk {} of {} bytes runs past the end of the file", chunkName(type), length);
        const std::span<const uint8_t> data(at(8), length);
        m_pos += 8 + size_t(length) + 4;

        switch (type) {
        case kIDAT:
            addPending(data);
            break;
        case kFDAT:
            if (!m_animated || m_result.framesSeen == 0) throw DecodeError("fdAT chunk before the first fcTL chunk");
            if (length < 4) throw DecodeError("fdAT chunk of {} bytes is too short", length);
            addPending(data.subspan(4));
            break;
        case kPLTE:
            readPalette(data);
            break;
        case kTRNS:
            readTransparency(data);
            break;
        case kACTL:
            readAnimationControl(data);
            break;
        case kFCTL:
            readFrameControl(data);
            break;
        case kIEND:
            return false;
        default:
            break;
        }
        return true;
    }

    void addPending(std::span<const uint8_t> data)
    {
        if (data.empty()) return;
        m_pending.push_back(data);
        m_pendingBytes += data.size();
    }

    void readPalette(std::span<const uint8_t> data)
    {
        for (size_t i = 0; i < data.size() && i / 3 < 256; ++i)
            m_format.palette[i / 3][i % 3] = data[i];
    }

    void readTransparency(std::span<const uint8_t> data)
    {
        for (size_t i = 0; i < data.size() && i < 256; ++i)
            m_format.paletteAlpha[i] = data[i];
        // A key that the chunk is too short to hold is ignored with the chunk.
        if (m_format.colorType == Grey) {
            if (data.size() < 2) return;
            m_format.greyKey = readU16(data.data());
        } else if (m_format.colorType == Rgb) {
            if (data.size() < 6) return;
            m_format.redKey = readU16(data.data());
            m_format.greenKey = readU16(data.data() + 2);
            m_format.blueKey = readU16(data.data() + 4);
        }
        m_format.transparencySeen = true;
    }

    void readAnimationControl(std::span<const uint8_t> data)
    {
        if (data.size() < kAnimationControlLength)
            throw DecodeError("acTL chunk of {} bytes is too short", data.size());
        if (m_animated) throw DecodeError("second acTL chunk");
        const uint32_t frames = readU32(data.data());
        if (frames == 0) throw DecodeError("acTL chunk declares no frames");
        if (frames > kMaxFrames)
            throw DecodeError("animation of {} frames exceeds the limit of {} frames", frames, kMaxFrames);
        // The canvas holds one frame more than the animation while frames are composed.
        if ((uint64_t(frames) + 1) * m_result.frameBytes() > kMaxCanvasBytes)
            throw DecodeError("animation of {} frames of {}x{} exceeds the limit of {} MiB", frames, m_result.width,
                              m_result.height, kMaxCanvasBytes >> 20);
        m_animated = true;
        m_declaredFrames = frames;
        m_result.playCount = readU32(data.data() + 4);
        m_result.delays.reserve(frames);
    }

    void readFrameControl(std::span<const uint8_t> data)
    {
        if (!m_animated) throw DecodeError("fcTL chunk without an acTL chunk before it");
        if (data.size() < kFrameControlLength) throw DecodeError("fcTL chunk of {} bytes is too short", data.size());
        if (m_result.framesSeen == m_declaredFrames)
            throw DecodeError("more fcTL chunks than the {} frames that acTL declares", m_declaredFrames);

        const uint8_t* bytes = data.data();
        FrameControl next;
        next.width = readU32(bytes + 4);
        next.height = readU32(bytes + 8);
        next.x = readU32(bytes + 12);
        next.y = readU32(bytes + 16);
        if (next.width == 0 || next.height == 0 || uint64_t(next.x) + next.width > m_result.width ||
            uint64_t(next.y) + next.height > m_result.height)
            throw DecodeError("frame {} covers {}x{} at ({}, {}), outside the {}x{} canvas", m_result.framesSeen + 1,
                              next.width, next.height, next.x, next.y, m_result.width, m_result.height);
        const uint16_t numerator = readU16(bytes + 20);
        uint16_t denominator = readU16(bytes + 22);
        next.dispose = bytes[24];
        next.blend = bytes[25] == 1 ? Blend::Over : Blend::Source;

        if (!m_pending.empty()) finishFrame(true);

        if (denominator == 0) denominator = kDefaultDelayDenominator;
        // Delays are 16-bit milliseconds; longer ones are held at the longest rather than wrapped.
        m_result.delays.push_back(uint16_t(std::min<uint32_t>(uint32_t(numerator) * 1000 / denominator, 0xFFFF)));
        if (m_result.framesSeen == 0) {
            next.blend = Blend::Source;
            if (next.dispose == DisposePrevious) next.dispose = DisposeBackground;
        }
        const bool hasAlpha = m_format.colorType == GreyAlpha || m_format.colorType == Rgba;
        if (!hasAlpha && !m_format.transparencySeen) next.blend = Blend::Source;
        m_frame = next;
        if (++m_result.framesSeen >= 2) ++m_slot;
    }

    // Decodes the pending data as the current frame into the current slot; with intoNextSlot, the next slot
    // is then prepared as the frame's dispose op says.
    void finishFrame(bool intoNextSlot)
    {
        const size_t rowBytes = rowBytesOf(m_frame.width);
        checkPendingSize(rowBytes);
        m_inflater.begin(m_pending, uint64_t(rowBytes + 1) * m_frame.height);
        if (intoNextSlot && m_frame.dispose == DisposePrevious) copySlot(m_slot, m_slot + 1);

        ensureSlots(m_slot + 1);
        const size_t stride = size_t(m_result.width) * 4;
        uint8_t* origin = slot(m_slot) + m_frame.y * stride + size_t(m_frame.x) * 4;
        decodeRows(rowBytes, origin, stride);
        m_pending.clear();
        m_pendingBytes = 0;
        m_decodedAny = true;

        if (intoNextSlot && m_frame.dispose != DisposePrevious) {
            copySlot(m_slot, m_slot + 1);
            if (m_frame.dispose == DisposeBackground) {
                uint8_t* next = slot(m_slot + 1) + m_frame.y * stride + size_t(m_frame.x) * 4;
                for (uint32_t row = 0; row < m_frame.height; ++row)
                    std::memset(next + row * stride, 0, size_t(m_frame.width) * 4);
            }
        }
    }

    // The frame's compressed data is checked against the frame's size before memory is spent on it.
    void checkPendingSize(size_t rowBytes) const
    {
        const uint64_t size = uint64_t(rowBytes + 1) * m_frame.height;
        if (size > m_pendingBytes * kMaxDeflateRatio)
            throw DecodeError("image data is truncated: {} compressed bytes for a frame of {} bytes", m_pendingBytes,
                              size);
    }

    // Inflates, unfilters and composes the frame in bands of rows small enough to stay in the cache, so that
    // no copy of the whole frame is made and each row is composed while it is still there. A small frame is one
    // band, inflated in one call.
    void decodeRows(size_t rowBytes, uint8_t* canvas, size_t stride)
    {
        const size_t filteredBytes = rowBytes + 1;
        const size_t bandRows = std::clamp<size_t>(kBandBytes / filteredBytes, 1, m_frame.height);
        // The last row of the band before, then the band; each row is a filter byte and its samples.
        m_rows.resize((bandRows + 1) * filteredBytes);
        m_scratch.resize(size_t(m_frame.width) * 4);
        uint8_t* const band = m_rows.data() + filteredBytes;
        const uint8_t* above = nullptr;
        for (uint32_t y = 0; y < m_frame.height;) {
            const size_t rows = std::min<size_t>(bandRows, m_frame.height - y);
            m_inflater.read(band, rows * filteredBytes);
            for (size_t k = 0; k < rows; ++k, ++y, canvas += stride) {
                uint8_t* const row = band + k * filteredBytes;
                unfilterRow(row[0], row + 1, above, rowBytes, m_pixelDistance);
                composeRow(m_format, m_frame.blend, row + 1, m_frame.width, canvas, m_scratch.data());
                above = row + 1;
            }
            if (y < m_frame.height) {
                std::memcpy(m_rows.data(), band + (rows - 1) * filteredBytes, filteredBytes);
                above = m_rows.data() + 1;
            }
        }
    }

    size_t rowBytesOf(uint32_t width) const
    {
        return m_bitsPerPixel < 8 ? (size_t(width) * m_bitsPerPixel + 7) / 8 : size_t(width) * (m_bitsPerPixel / 8);
    }

    // Slots beyond the animation's declared frames never come up: the frame count was checked at "acTL".
    void ensureSlots(size_t count)
    {
        if (m_result.pixels.size() < count * m_result.frameBytes())
            m_result.pixels.resize(count * m_result.frameBytes());
    }
    uint8_t* slot(size_t index) { return m_result.pixels.data() + index * m_result.frameBytes(); }
    void copySlot(size_t from, size_t to)
    {
        ensureSlots(std::max(from, to) + 1);
        std::memcpy(slot(to), slot(from), m_result.frameBytes());
    }

    const uint8_t* at(size_t offset) const { return m_data.data() + m_pos + offset; }

    std::span<const uint8_t> m_data;
    size_t m_pos = 0;
    ApngData& m_result;
    SampleFormat m_format;
    unsigned m_bitsPerPixel = 0;
    unsigned m_pixelDistance = 0;

    bool m_animated = false;
    uint32_t m_declaredFrames = 0;
    FrameControl m_frame;
    size_t m_slot = 0;
    bool m_decodedAny = false;

    std::vector<std::span<const uint8_t>> m_pending;
    size_t m_pendingBytes = 0;
    std::vector<uint8_t> m_rows;
    std::vector<uint8_t> m_scratch;
    Inflater m_inflater;
};

std::vector<uint8_t> readAll(std::istream& input)
{
    std::vector<uint8_t> bytes;
    constexpr size_t kStep = 64 * 1024;
    while (input) {
        const size_t used = bytes.size();
        bytes.resize(used + kStep);
        input.read(reinterpret_cast<char*>(bytes.data() + used), kStep);
        bytes.resize(used + size_t(input.gcount()));
    }
    return bytes;
}
} // namespace

int loadApng(std::span<const uint8_t> data, ApngData& result, std::string_view source)
{
    result = ApngData{};
    std::string reason;
    try {
        ApngDecoder(data, result).decode();
        return 0;
    } catch (const DecodeError& error) {
        reason = error.what();
    } catch (const std::bad_alloc&) {
        reason = "not enough memory to decode it";
    }
    result = ApngData{};
    g_logger.error("Unable to decode image '{}': {}", source, reason);
    return -1;
}

int loadApng(std::istream& input, ApngData& result, std::string_view source)
{
    const std::vector<uint8_t> bytes = readAll(input);
    return loadApng(std::span<const uint8_t>(bytes), result, source);
}
