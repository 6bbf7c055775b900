/*
 * Keeps one zlib stream and feeds it one message at a time through run(), which gathers the output
 * for a given flush mode. finish() ends the stream and resets it, while syncFlush() leaves its
 * history in place, so that later pieces can refer back to earlier ones and must be inflated in
 * order.
 */
#include "support/rawdeflate.h"

#include <stdexcept>

RawDeflater::RawDeflater()
{
    if (deflateInit2(&m_stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
}

RawDeflater::~RawDeflater()
{
    deflateEnd(&m_stream);
}

std::string RawDeflater::run(std::string_view data, int flush)
{
    std::string out;
    m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    m_stream.avail_in = static_cast<uInt>(data.size());
    char chunk[16384];
    // A full chunk may mean that more output waits: 20000 bytes take one pass of 16384 and one of
    // 3616.
    do {
        m_stream.next_out = reinterpret_cast<Bytef*>(chunk);
        m_stream.avail_out = sizeof(chunk);
        if (deflate(&m_stream, flush) == Z_STREAM_ERROR) throw std::runtime_error("deflate failed");
        out.append(chunk, sizeof(chunk) - m_stream.avail_out);
    } while (m_stream.avail_out == 0);
    return out;
}

std::string RawDeflater::finish(std::string_view data)
{
    std::string out = run(data, Z_FINISH);
    deflateReset(&m_stream);
    return out;
}

std::string RawDeflater::syncFlush(std::string_view data, bool keepTail)
{
    std::string out = run(data, Z_SYNC_FLUSH);
    if (!keepTail && out.size() >= 4) out.resize(out.size() - 4);
    return out;
}
