// The game session's hot paths, each beside the plainest code doing the same work in the same run: a 64 KiB
// frame of 10,900 messages through the dispatcher (the Lua hook unset) against a hand-written switch over the
// same bytes; the worst bad-message report (the log line and packet.log, at their caps) against formatting the
// same bytes with fmt; and the RSA login packet against OpenSSL's raw RSA of one block.
// The reports write to standard output: run with it sent elsewhere and --benchmark_out for the figures.
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/game/gamefeature.h"
#include "client/game-objects/client.h"
#include "framework/luafunctions.h"
#include "client/protocol/opcodetable.h"
#include "client/protocol/loginkeypair.h"
#include "client/protocol/protocolgame.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/luaengine/luainterface.h"
#include "framework/net/crypt.h"
#include "framework/net/inputmessage.h"
#include "framework/stdext/exception.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <filesystem>
#include <fmt/format.h>
#include <memory>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kBenchOpcode = 0x0C;
constexpr int kMessages = 10900;
// Opcode, a byte and a word: 6 bytes a message, 65,400 in the frame.
constexpr int kMessageSize = 6;

uint64_t s_sum = 0;

void readBenchMessage(ProtocolGame&, const std::shared_ptr<InputMessage>& message)
{
    s_sum += message->getU8();
    s_sum += message->getU32();
}

void failBenchMessage(ProtocolGame&, const std::shared_ptr<InputMessage>& message)
{
    message->getU8();
    throw stdext::exception("parseBench: a bad value");
}

void setUpOnce()
{
    static const bool done = [] {
        g_resources.init("bench_gamesession");
        g_lua.init();
        registerFrameworkLuaFunctions();
        Client::registerLuaFunctions();
        g_game.enableFeature(Mwk::GameStartOnEnterGameMessage);
        gameOpcodes().set(kBenchOpcode, readBenchMessage);
        gameOpcodes().set(kBenchOpcode + 1, failBenchMessage);
        const auto dir = std::filesystem::temp_directory_path() / "marlwick-bench-gamesession";
        std::filesystem::create_directories(dir);
        g_resources.setWriteDir(dir.string() + "/");
        return true;
    }();
    (void)done;
}

std::string benchFrame()
{
    std::string frame;
    for (int i = 0; i < kMessages; ++i) {
        frame.push_back(static_cast<char>(kBenchOpcode));
        frame.push_back(static_cast<char>(i));
        frame.append({static_cast<char>(i), static_cast<char>(i >> 8), 0, 0});
    }
    return frame;
}

std::shared_ptr<InputMessage> filled(const std::string& frame)
{
    auto message = std::make_shared<InputMessage>();
    message->setHeaderSize(0);
    message->fillBuffer(reinterpret_cast<const uint8_t*>(frame.data()), static_cast<uint16_t>(frame.size()));
    return message;
}

void BM_DispatchSwitchAnchor(benchmark::State& state)
{
    const std::string frame = benchFrame();
    const auto message = filled(frame);
    const uint32_t start = message->getReadPos();
    for (auto _ : state) {
        message->setReadPos(start);
        uint64_t sum = 0;
        while (!message->eof()) {
            switch (message->getU8()) {
            case kBenchOpcode:
                sum += message->getU8();
                sum += message->getU32();
                break;
            default:
                return state.SkipWithError("unexpected opcode");
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}

void BM_DispatchFrame(benchmark::State& state)
{
    setUpOnce();
    const std::string frame = benchFrame();
    const auto message = filled(frame);
    const uint32_t start = message->getReadPos();
    const auto protocol = std::make_shared<ProtocolGame>();
    for (auto _ : state) {
        message->setReadPos(start);
        protocol->parseMessage(message);
        benchmark::DoNotOptimize(s_sum);
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}

// The largest frame, failing at its first message: both listings at their 256-byte cap.
std::string failingFrame()
{
    std::string frame(65000, '\x5A');
    frame[0] = static_cast<char>(kBenchOpcode + 1);
    return frame;
}

void BM_ExceptionReportFmtAnchor(benchmark::State& state)
{
    const std::string frame = failingFrame();
    for (auto _ : state) {
        std::string listed;
        for (int i = 0; i < 256; ++i) fmt::format_to(std::back_inserter(listed), "{:02X} ", static_cast<uint8_t>(frame[2 + i]));
        std::string full;
        for (int i = 0; i < 256; ++i) fmt::format_to(std::back_inserter(full), "{:02X} ", static_cast<uint8_t>(frame[i]));
        std::string line = fmt::format("parse message exception ({} bytes, {} unread): {}\n{}\n{}\n", frame.size(),
                                       frame.size() - 2, "parseBench: a bad value", listed, full);
        std::string entry = fmt::format("[EXCEPTION] {} unread: {}\nBytes: {}\n", frame.size() - 2,
                                        "parseBench: a bad value", listed);
        benchmark::DoNotOptimize(line);
        benchmark::DoNotOptimize(entry);
    }
}

void BM_ExceptionReport(benchmark::State& state)
{
    setUpOnce();
    const std::string frame = failingFrame();
    const auto message = filled(frame);
    const uint32_t start = message->getReadPos();
    auto protocol = std::make_shared<ProtocolGame>();
    int reports = 0;
    for (auto _ : state) {
        // A connection writes its first hundred reports and packet.log stops at its limit: both start afresh.
        if (++reports == 100) {
            state.PauseTiming();
            protocol = std::make_shared<ProtocolGame>();
            std::filesystem::remove(std::filesystem::path(g_resources.getWriteDir()) / "packet.log");
            reports = 0;
            state.ResumeTiming();
        }
        message->setReadPos(start);
        protocol->parseMessage(message);
    }
}

const LoginKeyPair& benchKey()
{
    static const LoginKeyPair key = [] {
        LoginKeyPair made;
        made.install();
        return made;
    }();
    return key;
}
// Made before any benchmark runs, so that no measurement includes making it.
const LoginKeyPair& s_madeKey = benchKey();

// One raw RSA operation as a single login makes it: a context for the key, then the block.
void BM_RawRsaAnchor(benchmark::State& state)
{
    unsigned char block[kRsaSize] = {0};
    block[1] = 7;
    unsigned char out[kRsaSize];
    for (auto _ : state) {
        const std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
            EVP_PKEY_CTX_new_from_pkey(nullptr, benchKey().key(), nullptr), EVP_PKEY_CTX_free);
        EVP_PKEY_encrypt_init(context.get());
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_NO_PADDING);
        size_t size = sizeof(out);
        EVP_PKEY_encrypt(context.get(), out, &size, block, sizeof(block));
        benchmark::DoNotOptimize(out);
    }
}

void BM_LoginPacket(benchmark::State& state)
{
    setUpOnce();
    benchKey();
    g_gameConfig.setLastSupportedVersion(1098);
    g_game.setClientVersion(1098);
    for (const int feature : {1, 2, 62, 63, 64, 65, 67}) g_game.enableFeature(static_cast<Mwk::GameFeature>(feature));
    // Each login has its own protocol (the next packet must not go out under the last one's XTEA); they are
    // made and dropped in batches outside the timing.
    constexpr size_t kBatch = 256;
    std::vector<std::shared_ptr<ProtocolGame>> protocols;
    size_t next = 0;
    for (auto _ : state) {
        if (next == protocols.size()) {
            state.PauseTiming();
            protocols.clear();
            for (size_t i = 0; i < kBatch; ++i) protocols.push_back(std::make_shared<ProtocolGame>());
            next = 0;
            state.ResumeTiming();
        }
        protocols[next++]->sendLoginPacket(0, 0);
    }
}

} // namespace

BENCHMARK(BM_DispatchSwitchAnchor);
BENCHMARK(BM_DispatchFrame);
BENCHMARK(BM_ExceptionReportFmtAnchor);
BENCHMARK(BM_ExceptionReport);
BENCHMARK(BM_RawRsaAnchor);
BENCHMARK(BM_LoginPacket);
