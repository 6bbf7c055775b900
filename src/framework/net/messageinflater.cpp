/*
 * Decompresses messages by handing them to one zlib state that writes in rounds of 64 KiB. The
 * first message is tried as a complete stream; if that does not work out, the state is reset and
 * the same bytes are fed again as the start of a continuing stream. From then on the stored mode
 * picks the path. A whole-message conversation resets the state after each message, while a stream
 * conversation must never reset it, since later messages refer back to earlier output.
 */
#include "framework/net/messageinflater.h"

#include "framework/core/logger.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr size_t kRound = 65536;
// The empty stored block that ends a sync flush; the server may leave it out of each message.
constexpr std::array<uint8_t, 4> kSyncTail{0x00, 0x00, 0xFF, 0xFF};

// Used on the logic thread only.
std::vector<uint8_t>& sharedOutput()
{
    static std::vector<uint8_t> buffer;
    return buffer;
}

} // namespace

MessageInflater::MessageInflater()
{
    // Negative window bits select raw deflate, without zlib header or checksum, with a 32 KiB
    // history.
    inflateInit2(&m_stream, -15);
}

MessageInflater::~MessageInflater()
{
    inflateEnd(&m_stream);
}

void MessageInflater::logFailure() const
{
    g_logger.error("failed to decompress message - {}", m_stream.msg ? m_stream.msg : "");
}

bool MessageInflater::run(int flush, size_t limit, size_t& produced, int& result)
{
    auto& output = sharedOutput();
    do {
        // Growing may move the buffer, so next_out is taken from data() anew in each round; resize
        // keeps the bytes of earlier rounds.
        if (output.size() < produced + kRound) output.resize(produced + kRound);
        m_stream.next_out = output.data() + produced;
        m_stream.avail_out = kRound;
        result = ::inflate(&m_stream, flush);
        produced += kRound - m_stream.avail_out;
        // The input is used up: zlib has given everything it holds (a stream cut at a flush point).
        if (result == Z_BUF_ERROR && m_stream.avail_in == 0) result = Z_OK;
        if (result != Z_OK && result != Z_STREAM_END) return false;
    } while (m_stream.avail_out == 0 && result != Z_STREAM_END && produced <= limit);
    return true;
}

bool MessageInflater::inflateWhole(std::span<const uint8_t> input, size_t limit, size_t& produced)
{
    m_stream.next_in = const_cast<Bytef*>(input.data());
    m_stream.avail_in = static_cast<uInt>(input.size());
    int result = Z_OK;
    const bool accepted = run(Z_FINISH, limit, produced, result);
    return accepted && result == Z_STREAM_END && produced > 0;
}

MessageInflater::Outcome MessageInflater::inflateStream(std::span<const uint8_t> input, size_t limit)
{
    size_t produced = 0;
    int result = Z_OK;
    const auto feed = [&](std::span<const uint8_t> bytes) {
        m_stream.next_in = const_cast<Bytef*>(bytes.data());
        m_stream.avail_in = static_cast<uInt>(bytes.size());
        return run(Z_SYNC_FLUSH, limit, produced, result);
    };
    const bool tailed = input.size() >= kSyncTail.size() &&
                        std::equal(kSyncTail.begin(), kSyncTail.end(), input.end() - kSyncTail.size());
    // A message without the tail gets it fed separately, so that zlib gives out everything up to
    // the flush point and stands at a byte boundary for the next message.
    if (!feed(input) || (!tailed && produced <= limit && !feed(kSyncTail))) {
        logFailure();
        return Outcome::Failed;
    }
    if (produced > limit) return Outcome::Failed;
    if (produced == 0) {
        g_logger.traceError("invalid size of decompressed message - {}", produced);
        return Outcome::Dropped;
    }
    m_output = std::span<const uint8_t>(sharedOutput().data(), produced);
    return Outcome::Inflated;
}

MessageInflater::Outcome MessageInflater::inflate(std::span<const uint8_t> input, size_t limit)
{
    m_output = {};
    if (m_mode == Mode::Stream) return inflateStream(input, limit);

    size_t produced = 0;
    const bool whole = inflateWhole(input, limit, produced);
    // Tested before the mode is chosen, so an oversized first message is not tried again as a
    // stream.
    if (produced > limit) return Outcome::Failed;
    if (whole) {
        m_mode = Mode::WholeMessage;
        inflateReset(&m_stream);
        m_output = std::span<const uint8_t>(sharedOutput().data(), produced);
        return Outcome::Inflated;
    }
    if (m_mode == Mode::WholeMessage) {
        // Logged before the reset, which clears zlib's error text.
        logFailure();
        inflateReset(&m_stream);
        return Outcome::Dropped;
    }
    // The trial has consumed input and built up history, so the stream has to start over from the
    // first byte.
    inflateReset(&m_stream);
    m_mode = Mode::Stream;
    return inflateStream(input, limit);
}
