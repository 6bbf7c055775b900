/*
 * Compresses a string into one complete .xz stream in memory with a single liblzma call, and
 * throws when the encoder cannot start or finish.
 */
#include "testxz.h"

#include <lzma.h>
#include <stdexcept>

std::string xzBytes(const std::string& data, uint32_t preset)
{
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_easy_encoder(&stream, preset, LZMA_CHECK_CRC64) != LZMA_OK)
        throw std::runtime_error("cannot start the xz encoder");
    // The output gets liblzma's bound for single-call encoding, so one LZMA_FINISH call has room
    // to end the stream; the string is cut to total_out afterwards.
    std::string out(lzma_stream_buffer_bound(data.size()), '\0');
    stream.next_in = reinterpret_cast<const uint8_t*>(data.data());
    stream.avail_in = data.size();
    stream.next_out = reinterpret_cast<uint8_t*>(out.data());
    stream.avail_out = out.size();
    const lzma_ret ret = lzma_code(&stream, LZMA_FINISH);
    out.resize(stream.total_out);
    lzma_end(&stream);
    if (ret != LZMA_STREAM_END) throw std::runtime_error("cannot encode the xz test data");
    return out;
}
