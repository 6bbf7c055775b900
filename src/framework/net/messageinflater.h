#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <zlib.h>

// Raw-deflate decompression of the compressed game messages of one conversation. The first compressed
// message decides for good: a complete deflate stream puts it into whole-message mode (every message a stream
// of its own); anything else into stream mode (one deflate stream across all messages, each ending at a sync
// flush, the history carried over).
class MessageInflater
{
public:
    enum class Mode : uint8_t
    {
        Undecided = 0,
        WholeMessage = 1,
        Stream = 2
    };
    enum class Outcome
    {
        Inflated,
        // This message is lost (logged); the next one can be inflated.
        Dropped,
        // The conversation cannot go on: the stream's shared history is lost, or the result would not fit.
        Failed
    };

    MessageInflater();
    ~MessageInflater();
    MessageInflater(const MessageInflater&) = delete;
    MessageInflater& operator=(const MessageInflater&) = delete;

    // Inflates one message; more than `limit` bytes of output fail. The bytes are in `output` until the next
    // call (one buffer shared by every conversation of the logic thread).
    Outcome inflate(std::span<const uint8_t> input, size_t limit);
    std::span<const uint8_t> output() const { return m_output; }
    Mode mode() const { return m_mode; }

private:
    // Runs rounds of output space until the input is used up or zlib has no more to give; false when zlib
    // refuses the data. `produced` grows by what came out; it passing `limit` stops the rounds.
    bool run(int flush, size_t limit, size_t& produced, int& result);
    bool inflateWhole(std::span<const uint8_t> input, size_t limit, size_t& produced);
    Outcome inflateStream(std::span<const uint8_t> input, size_t limit);
    void logFailure() const;

    z_stream m_stream{};
    Mode m_mode{Mode::Undecided};
    std::span<const uint8_t> m_output;
};
