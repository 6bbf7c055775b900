// A 100 MB download over loopback through HttpSession against a raw asio read loop fetching the same response
// from the same server, in the same run. The "vs_raw" counter is the loop's fastest iteration over the
// session's fastest (the fastest runs are the least disturbed by other load on the machine); the goal is 0.7.
#include "framework/http/httprequest.h"
#include "framework/http/httpsession.h"
#include "support/scriptedhttpserver.h"

#include <algorithm>
#include <array>
#include <asio/write.hpp>
#include <benchmark/benchmark.h>
#include <chrono>
#include <stdexcept>
#include <string>

namespace {

constexpr size_t kBodySize = 100'000'000;

ScriptedHttpServer& server()
{
    static ScriptedHttpServer server(
        ScriptedHttpServer::Transport::Plain,
        {ScriptedHttpServer::send(httpHead("HTTP/1.1 200 OK", {"Content-Length: " + std::to_string(kBodySize)}) +
                                  std::string(kBodySize, 'x'))});
    return server;
}

size_t downloadWithSession()
{
    asio::io_context context;
    auto result = std::make_shared<HttpResult>();
    HttpSessionSettings settings;
    settings.maxResponseBytes = 2 * kBodySize;
    auto session =
        std::make_shared<HttpSession>(context, server().url("/file"), settings, result, [](const HttpResultPtr&) {});
    session->start();
    session.reset();
    context.run();
    if (!result->error.empty()) throw std::runtime_error(result->error);
    return result->response.size();
}

size_t downloadWithRawLoop()
{
    asio::io_context context;
    asio::ip::tcp::socket socket(context);
    socket.connect({asio::ip::make_address("127.0.0.1"), server().port()});
    const UrlParts url = parseUrl(server().url("/file"));
    asio::write(socket, asio::buffer(httpRequestText(url, {})));
    std::string received;
    std::array<char, 64 * 1024> chunk;
    std::error_code error;
    while (!error) {
        const size_t n = socket.read_some(asio::buffer(chunk), error);
        received.append(chunk.data(), n);
    }
    return received.size();
}

void BM_HttpDownload(benchmark::State& state)
{
    server();
    double fastestSession = 1e30, fastestRaw = 1e30;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(downloadWithSession());
        const auto middle = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(downloadWithRawLoop());
        const auto end = std::chrono::steady_clock::now();
        fastestSession = std::min(fastestSession, std::chrono::duration<double>(middle - start).count());
        fastestRaw = std::min(fastestRaw, std::chrono::duration<double>(end - middle).count());
    }
    state.counters["session_MBps"] = kBodySize / fastestSession / 1e6;
    state.counters["raw_MBps"] = kBodySize / fastestRaw / 1e6;
    state.counters["vs_raw"] = fastestRaw / fastestSession;
}
BENCHMARK(BM_HttpDownload)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
