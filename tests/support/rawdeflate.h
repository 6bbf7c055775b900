#pragma once

#include <string>
#include <string_view>
#include <zlib.h>

// A raw-deflate compressor (window bits −15, no zlib header or trailer) for the tests' own server, to make
// compressed game messages as a server would: whole streams, or one stream cut at sync flushes.
class RawDeflater
{
public:
    RawDeflater();
    ~RawDeflater();
    RawDeflater(const RawDeflater&) = delete;
    RawDeflater& operator=(const RawDeflater&) = delete;

    // A complete stream of its own (final block); the stream starts afresh afterwards.
    std::string finish(std::string_view data);
    // The next piece of one continuous stream, cut at a sync flush; `keepTail` leaves the flush's closing
    // 00 00 FF FF on it.
    std::string syncFlush(std::string_view data, bool keepTail);

private:
    std::string run(std::string_view data, int flush);

    z_stream m_stream{};
};
