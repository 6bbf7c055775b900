#include "framework/core/archives/lzma.h"

#include "framework/core/archives/lzmastream.h"
#include "framework/core/logger.h"
#include "framework/stdext/hugepages.h"

#include <array>
#include <cstdint>
#include <lzma.h>
#include <optional>

namespace {
constexpr size_t kOutputChunk = 8192;

// The output size that the index of an input made of exactly one .xz stream declares; none for any other
// input. The decoder checks the index against the blocks, so a false claim still fails the decoding.
std::optional<uint64_t> declaredXzSize(std::string_view input, uint64_t memoryLimit)
{
    if (input.size() < 2 * LZMA_STREAM_HEADER_SIZE) return std::nullopt;
    const auto* bytes = reinterpret_cast<const uint8_t*>(input.data());
    const size_t footerAt = input.size() - LZMA_STREAM_HEADER_SIZE;
    lzma_stream_flags footer;
    if (lzma_stream_footer_decode(&footer, bytes + footerAt) != LZMA_OK ||
        footer.backward_size > footerAt - LZMA_STREAM_HEADER_SIZE)
        return std::nullopt;
    lzma_index* index = nullptr;
    uint64_t memlimit = memoryLimit;
    size_t position = footerAt - footer.backward_size;
    if (lzma_index_buffer_decode(&index, &memlimit, nullptr, bytes, &position, footerAt) != LZMA_OK)
        return std::nullopt;
    const bool wholeInput = lzma_index_stream_size(index) == input.size();
    const uint64_t size = lzma_index_uncompressed_size(index);
    lzma_index_end(index, nullptr);
    return wholeInput ? std::optional(size) : std::nullopt;
}

// Room for a large output at once. Huge pages are asked for: faulting in hundreds of megabytes of fresh
// 4 KiB pages costs as much as a good part of the decoding.
void reserveOutput(std::string& output, uint64_t size)
{
    output.reserve(size);
    stdext::adviseHugePages(output.data(), output.capacity());
}
} // namespace

bool decodeLzma(std::string_view input, std::string& output, const ArchiveLimits& limits)
{
    output.clear();
    LzmaStream stream;
    if (const lzma_ret ret = lzma_auto_decoder(stream.get(), limits.lzmaMemoryLimit, 0); ret != LZMA_OK) {
        g_logger.error("Unable to initialize LZMA decoder: {}", static_cast<int>(ret));
        return false;
    }

    if (const auto declared = declaredXzSize(input, limits.lzmaMemoryLimit)) {
        if (*declared > limits.maxLzmaOutput) {
            g_logger.error("LZMA decompression output exceeded limit ({} bytes)", limits.maxLzmaOutput);
            return false;
        }
        reserveOutput(output, *declared);
    }

    stream->next_in = reinterpret_cast<const uint8_t*>(input.data());
    stream->avail_in = input.size();
    std::array<uint8_t, kOutputChunk> chunk;
    while (true) {
        stream->next_out = chunk.data();
        stream->avail_out = chunk.size();
        const lzma_ret ret = lzma_code(stream.get(), LZMA_FINISH);
        if (ret != LZMA_OK && ret != LZMA_STREAM_END) {
            if (ret == LZMA_MEMLIMIT_ERROR)
                g_logger.error("LZMA decompression failed: {} (the stream needs more than the {} bytes of memory "
                               "allowed)",
                               static_cast<int>(ret), limits.lzmaMemoryLimit);
            else
                g_logger.error("LZMA decompression failed: {}", static_cast<int>(ret));
            std::string().swap(output);
            return false;
        }
        const size_t produced = chunk.size() - stream->avail_out;
        if (output.size() + produced > limits.maxLzmaOutput) {
            g_logger.error("LZMA decompression output exceeded limit ({} bytes)", limits.maxLzmaOutput);
            std::string().swap(output);
            return false;
        }
        output.append(reinterpret_cast<const char*>(chunk.data()), produced);
        if (ret == LZMA_STREAM_END) return true;
    }
}
