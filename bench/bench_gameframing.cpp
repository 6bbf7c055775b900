// The game framing against anchors doing the same work in the same run: XTEA against a plain block-by-block
// loop; the send path (framing with checksum and XTEA) against zlib's adler32 plus that loop on the same
// bytes; a stream of compressed frames received against zlib inflating the same stream; and 1 KiB frames
// through a loopback echo against raw asio writes and reads of the same bytes. Each row reports bytes/s.
#include "framework/net/connection.h"
#include "framework/net/framereader.h"
#include "framework/net/inputmessage.h"
#include "framework/net/messageheader.h"
#include "framework/net/outputmessage.h"
#include "framework/net/protocol.h"
#include "framework/net/xtea.h"

#include <asio/read.hpp>
#include <asio/write.hpp>
#include <benchmark/benchmark.h>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>
#include <zlib.h>

namespace {

// Used by each encrypting row and its anchor alike.
const xtea::Key kKey{0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210};

std::vector<uint8_t> noise(size_t size)
{
    // The fixed seed makes the bytes depend on the size alone, so a row and its anchor work on
    // equal payloads.
    std::mt19937 random(11);
    std::vector<uint8_t> bytes(size);
    for (auto& byte : bytes)
        byte = static_cast<uint8_t>(random());
    return bytes;
}

// The textbook loop: one block at a time, all 32 cycles.
void blockByBlock(uint8_t* data, size_t size, const xtea::Key& k)
{
    // Bytes after the last whole block stay as they are: with a size of 20, the blocks at 0 and 8
    // are encrypted and the last 4 bytes are not.
    for (size_t at = 0; at + 8 <= size; at += 8) {
        uint32_t y, z, sum = 0;
        std::memcpy(&y, data + at, 4);
        std::memcpy(&z, data + at + 4, 4);
        for (int cycle = 0; cycle < 32; ++cycle) {
            // The key word for y comes from the sum before it advances, the one for z from bits 11
            // and 12 after it has. In the first cycle that is k[0] and then k[3]. Swapping these
            // steps would give a different cipher. The sum is unsigned and wraps around by design.
            y += (((z << 4) ^ (z >> 5)) + z) ^ (sum + k[sum & 3]);
            sum += 0x9E3779B9;
            z += (((y << 4) ^ (y >> 5)) + y) ^ (sum + k[(sum >> 11) & 3]);
        }
        std::memcpy(data + at, &y, 4);
        std::memcpy(data + at + 4, &z, 4);
    }
}

void BM_Xtea(benchmark::State& state)
{
    auto data = noise(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        // Encrypts in place, so each iteration works on the output of the last. The number of
        // rounds does not depend on the data, so the work stays the same.
        xtea::encrypt(data.data(), data.size(), kKey);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Xtea)->Arg(1024)->Arg(16384);

void BM_XteaAnchorBlockByBlock(benchmark::State& state)
{
    auto data = noise(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        blockByBlock(data.data(), data.size(), kKey);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_XteaAnchorBlockByBlock)->Arg(1024)->Arg(16384);

// Has static storage because the reader lambda below captures nothing and looks the value up on
// each call.
uint16_t s_version = 1100;

// The reader is shared by the whole process, so each row that frames messages sets the version it
// needs before doing so.
void useVersion(uint16_t version)
{
    s_version = version;
    setMessageClientVersionReader([] { return s_version; });
}

// The protocol is never connected here, so no server takes part in this row.
void BM_SendPath(benchmark::State& state)
{
    useVersion(1100);
    const auto payload = noise(static_cast<size_t>(state.range(0)));
    const std::string_view bytes(reinterpret_cast<const char*>(payload.data()), payload.size());
    auto protocol = std::make_shared<Protocol>();
    protocol->enableChecksum();
    protocol->enableXteaEncryption();
    protocol->setXteaKey(kKey[0], kKey[1], kKey[2], kKey[3]);
    const auto message = std::make_shared<OutputMessage>();
    for (auto _ : state) {
        // The loop never resets the message itself. It relies on send leaving it ready to be
        // filled again.
        message->addBytes(bytes);
        protocol->send(message, false);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
// Gives payloads of 8, 64, 512 and 4096 bytes.
BENCHMARK(BM_SendPath)->RangeMultiplier(8)->Range(8, 4096);

void BM_SendPathAnchorAdlerAndXtea(benchmark::State& state)
{
    const auto payload = noise(static_cast<size_t>(state.range(0)));
    // Two length bytes and the payload are rounded up to whole 8-byte blocks, with 6 unencrypted
    // bytes in front. A payload of 8 gives 17 / 8 * 8 = 16, and 22 bytes in all.
    std::vector<uint8_t> frame((payload.size() + 2 + 7) / 8 * 8 + 6);
    for (auto _ : state) {
        std::memcpy(frame.data() + 8, payload.data(), payload.size());
        // Encryption comes first because the checksum is taken over the encrypted bytes.
        blockByBlock(frame.data() + 6, frame.size() - 6, kKey);
        // The inner call with a null buffer returns adler32's starting value.
        const uLong sum = adler32(adler32(0, nullptr, 0), frame.data() + 6, static_cast<uInt>(frame.size() - 6));
        // uLong may be 8 bytes wide. On a little-endian machine the first 4 hold the whole
        // checksum.
        std::memcpy(frame.data() + 2, &sum, 4);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_SendPathAnchorAdlerAndXtea)->RangeMultiplier(8)->Range(8, 4096);

// Game-like messages of a few hundred bytes, each cut at a sync flush of one continuous stream.
struct CompressedStream
{
    std::vector<std::vector<uint8_t>> pieces;
    // Size before compression. Both receive rows report their rate in these bytes.
    size_t plainBytes{0};

    CompressedStream()
    {
        std::mt19937 random(5);
        z_stream stream{};
        // Negative window bits select raw deflate, without zlib header or trailer, so the
        // inflating side must use -15 too.
        deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        for (int i = 0; i < 512; ++i) {
            std::string message;
            // A sentence is at most 24 bytes long, so messages come out at 300 to 323 bytes.
            while (message.size() < 300)
                message += "creature " + std::to_string(random() % 500) + " moves to " + std::to_string(random() % 90);
            plainBytes += message.size();
            std::vector<uint8_t> out(message.size() + 64);
            stream.next_in = reinterpret_cast<Bytef*>(message.data());
            stream.avail_in = static_cast<uInt>(message.size());
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            // The sync flush brings out all input so far and ends on a byte boundary, yet keeps
            // the history. Later pieces may refer back to earlier ones, so they can only be
            // inflated in order.
            deflate(&stream, Z_SYNC_FLUSH);
            // Cuts off the marker 00 00 FF FF that ends a sync flush. With 400 bytes of room and
            // 300 left over, 96 of the 100 written bytes remain.
            out.resize(out.size() - stream.avail_out - 4);
            pieces.push_back(std::move(out));
        }
        deflateEnd(&stream);
    }
};

const CompressedStream& compressedStream()
{
    static const CompressedStream stream;
    return stream;
}

void BM_StreamReceive(benchmark::State& state)
{
    useVersion(1100);
    const auto& stream = compressedStream();
    FrameLayout layout;
    layout.clientVersion = 1100;
    layout.sequenced = true;
    std::vector<std::vector<uint8_t>> frames;
    for (const auto& piece : stream.pieces) {
        // Each body begins with a four-byte word, 0x80000000 in little-endian order, and the
        // compressed piece follows it.
        std::vector<uint8_t> body{0, 0, 0, 0x80};
        body.insert(body.end(), piece.begin(), piece.end());
        frames.push_back(std::move(body));
    }
    InputMessage message;
    std::vector<uint8_t> body;
    for (auto _ : state) {
        // The frames form one stream from its beginning, so each iteration needs an inflater
        // without history, and all its frames must share that one.
        MessageInflater inflater;
        for (const auto& frame : frames) {
            // Works on a copy, so the stored frames are the same for the next iteration. The
            // vector keeps its capacity between frames.
            body = frame;
            const FrameBody read = readFrameBody(body, {0, 0}, layout, kKey, inflater, 65530);
            message.reset();
            message.setHeaderSize(6);
            message.skipBytes(2);
            // The message is put together from two parts: first the prefix that stayed in the
            // body, then, past it, the payload. The lengths are narrowed to 16 bits, which is
            // ample for messages of a few hundred bytes.
            message.fillBuffer(body.data(), static_cast<uint16_t>(read.prefix));
            message.skipBytes(static_cast<uint16_t>(read.prefix));
            message.fillBuffer(read.payload.data(), static_cast<uint16_t>(read.payload.size()));
        }
        benchmark::DoNotOptimize(message.getUnreadSize());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.plainBytes));
}
BENCHMARK(BM_StreamReceive);

void BM_StreamReceiveAnchorInflate(benchmark::State& state)
{
    const auto& stream = compressedStream();
    std::vector<uint8_t> out(65536);
    // The marker removed when the stream was built. Inflate needs it back after each piece to
    // complete the flush.
    static const uint8_t tail[4] = {0, 0, 0xFF, 0xFF};
    for (auto _ : state) {
        z_stream zs{};
        inflateInit2(&zs, -15);
        for (const auto& piece : stream.pieces) {
            zs.next_out = out.data();
            zs.avail_out = static_cast<uInt>(out.size());
            zs.next_in = const_cast<Bytef*>(piece.data());
            zs.avail_in = static_cast<uInt>(piece.size());
            inflate(&zs, Z_SYNC_FLUSH);
            zs.next_in = const_cast<Bytef*>(tail);
            zs.avail_in = 4;
            // The output pointer is not set back between the two calls, so this one continues
            // where the first stopped.
            inflate(&zs, Z_SYNC_FLUSH);
        }
        benchmark::DoNotOptimize(zs.total_out);
        inflateEnd(&zs);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.plainBytes));
}
BENCHMARK(BM_StreamReceiveAnchorInflate);

// Sends every byte back on a thread of its own, for both sides of the loopback comparison.
class EchoServer
{
public:
    // Port 0 lets the system choose a free port, which port() reads back. The acceptor is
    // listening once constructed, so a client may connect before the thread reaches accept.
    EchoServer() : m_acceptor(m_context, {asio::ip::make_address("127.0.0.1"), 0})
    {
        m_thread = std::thread([this] {
            for (;;) {
                asio::ip::tcp::socket socket(m_context);
                std::error_code refused;
                m_acceptor.accept(socket, refused);
                if (refused) return;
                socket.set_option(asio::ip::tcp::no_delay(true));
                std::vector<char> buffer(65536);
                std::error_code error;
                for (;;) {
                    // Returns as soon as some bytes are there, whatever the frame borders. A
                    // client that closes ends the inner loop through the error, and the next one
                    // is accepted.
                    const size_t got = socket.read_some(asio::buffer(buffer), error);
                    if (error) break;
                    asio::write(socket, asio::buffer(buffer.data(), got), error);
                    if (error) break;
                }
            }
        });
        // Serves one client after the other until the process ends.
        m_thread.detach();
    }
    uint16_t port() const { return m_acceptor.local_endpoint().port(); }

private:
    // Declared before the acceptor, which is constructed from it.
    asio::io_context m_context;
    asio::ip::tcp::acceptor m_acceptor;
    std::thread m_thread;
};

EchoServer& echoServer()
{
    static EchoServer server;
    return server;
}

// Counts what comes back and asks for the next frame, touching no script.
class EchoProtocol : public Protocol
{
public:
    bool connected{false};
    int64_t received{0};

protected:
    void onConnect() override { connected = true; }
    void onRecv(const std::shared_ptr<InputMessage>&) override { ++received; }
    // Disconnecting also ends the wait in BM_LoopbackFrames, which watches isConnected as well as
    // the count.
    void onError(const std::error_code&) override { disconnect(); }
};

constexpr size_t kFrameBytes = 1024;

void BM_LoopbackFrames(benchmark::State& state)
{
    useVersion(1100);
    auto protocol = std::make_shared<EchoProtocol>();
    protocol->enableChecksum();
    protocol->connect("127.0.0.1", echoServer().port());
    // The connection is completed by polling, which is what leads to onConnect.
    while (!protocol->connected)
        Connection::poll();
    // Leaves 6 bytes for the frame header, so 1018 + 6 makes the 1024 bytes that the raw row
    // sends.
    const auto payload = noise(kFrameBytes - 6);
    const std::string_view bytes(reinterpret_cast<const char*>(payload.data()), payload.size());
    const auto message = std::make_shared<OutputMessage>();
    for (auto _ : state) {
        const int64_t before = protocol->received;
        message->addBytes(bytes);
        protocol->send(message, false);
        // Asked for once per round, as onRecv only counts. Just one frame is under way at a time.
        protocol->recv();
        while (protocol->received == before && protocol->isConnected())
            Connection::poll();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrameBytes));
    // The echo server handles one client at a time, so the raw row would get no echo while this
    // connection stayed open.
    protocol->disconnect();
    Connection::poll();
}
// Much of a round trip is spent waiting for the echo thread, which this thread's CPU time would
// not show.
BENCHMARK(BM_LoopbackFrames)->UseRealTime();

void BM_LoopbackFramesAnchorRawAsio(benchmark::State& state)
{
    asio::io_context context;
    asio::ip::tcp::socket socket(context);
    socket.connect({asio::ip::make_address("127.0.0.1"), echoServer().port()});
    socket.set_option(asio::ip::tcp::no_delay(true));
    const auto frame = noise(kFrameBytes);
    std::vector<uint8_t> back(kFrameBytes);
    for (auto _ : state) {
        asio::write(socket, asio::buffer(frame));
        // Returns only when all 1024 bytes are back, even if TCP delivers them in parts.
        asio::read(socket, asio::buffer(back));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrameBytes));
}
BENCHMARK(BM_LoopbackFramesAnchorRawAsio)->UseRealTime();

} // namespace
