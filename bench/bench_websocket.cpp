// 100,000 text messages of 64 bytes from the tests' WebSocket server over loopback, read by WebsocketSession
// against a raw asio socket that makes the same upgrade and takes the same frames apart, in the same run. The
// "vs_raw" counter is the loop's fastest iteration over the session's fastest (the fastest runs are the least
// disturbed by other load on the machine); "msgs_per_s" is the session's rate.
#include "framework/http/urlparts.h"
#include "framework/http/websocketsession.h"
#include "framework/http/websocketupgrade.h"
#include "support/websocketserver.h"

#include <algorithm>
#include <array>
#include <asio/read_until.hpp>
#include <asio/write.hpp>
#include <benchmark/benchmark.h>
#include <chrono>
#include <stdexcept>
#include <string>

namespace {

constexpr size_t kMessages = 100'000;
constexpr size_t kPayload = 64;

WebsocketServer& server()
{
    static WebsocketServer server = [] {
        std::string burst;
        for (size_t i = 0; i < kMessages; ++i)
            burst += serverFrame(0x81, std::string(kPayload, static_cast<char>('a' + i % 26)));
        return WebsocketServer(WebsocketServer::Transport::Plain, {WebsocketServer::send(burst)});
    }();
    return server;
}

size_t receiveWithSession()
{
    asio::io_context context;
    size_t received = 0;
    std::shared_ptr<WebsocketSession> session;
    session = std::make_shared<WebsocketSession>(
        context, server().url(), WebsocketSessionSettings{}, std::make_shared<HttpResult>(),
        [&](WebsocketCallbackType type, const std::string& text) {
            if (type == WebsocketCallbackType::Error) throw std::runtime_error(text);
            if (type == WebsocketCallbackType::Message && ++received == kMessages) session->close();
        });
    session->start();
    context.run();
    return received;
}

size_t receiveWithRawSocket()
{
    asio::io_context context;
    asio::ip::tcp::socket socket(context);
    socket.connect({asio::ip::make_address("127.0.0.1"), server().port()});
    asio::write(socket, asio::buffer(websocketUpgradeRequest(parseUrl(server().url()), newWebsocketKey())));
    std::string buffer;
    const size_t head = asio::read_until(socket, asio::dynamic_buffer(buffer), "\r\n\r\n");
    buffer.erase(0, head);
    std::array<char, 64 * 1024> chunk;
    size_t received = 0;
    size_t offset = 0;
    while (received < kMessages) {
        buffer.append(chunk.data(), socket.read_some(asio::buffer(chunk)));
        // The server's frames are short and unmasked: a 2-byte header and the payload.
        while (buffer.size() - offset >= 2 &&
               buffer.size() - offset >= 2 + static_cast<size_t>(buffer[offset + 1] & 0x7F)) {
            const size_t length = static_cast<size_t>(buffer[offset + 1] & 0x7F);
            const std::string payload = buffer.substr(offset + 2, length);
            benchmark::DoNotOptimize(payload);
            offset += 2 + length;
            ++received;
        }
        buffer.erase(0, offset);
        offset = 0;
    }
    return received;
}

template <size_t (*Receive)()> void run(benchmark::State& state, double& fastest)
{
    server(); // its burst of frames is built once, outside the timing
    fastest = 1e300;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (Receive() != kMessages) state.SkipWithError("messages lost");
        fastest = std::min(fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kMessages));
}

double g_rawFastest = 0;

void BM_WebsocketRawSocket(benchmark::State& state)
{
    run<receiveWithRawSocket>(state, g_rawFastest);
}
BENCHMARK(BM_WebsocketRawSocket)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WebsocketSession(benchmark::State& state)
{
    double fastest = 0;
    run<receiveWithSession>(state, fastest);
    state.counters["vs_raw"] = g_rawFastest / fastest;
    state.counters["msgs_per_s"] = static_cast<double>(kMessages) / fastest;
}
BENCHMARK(BM_WebsocketSession)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
