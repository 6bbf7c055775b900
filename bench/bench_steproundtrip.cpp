// One step of the player over loopback: the game protocol writes and frames the step, the connection sends it,
// an in-process responder answers with one framed message and the protocol reads, checks and dispatches it to
// its handler, the logic loop's network poll pumped directly. The anchor makes the same round trip of the same
// bytes over a raw socket pair: a blocking write and a blocking read of the answer.
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/game-objects/client.h"
#include "client/protocol/opcodetable.h"
#include "client/protocol/protocolgame.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luafunctions.h"
#include "framework/net/connection.h"
#include "framework/net/inputmessage.h"
#include "support/gameframing.h"

#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// An opcode of the server that nothing else handles: the answer to the step.
constexpr uint8_t kAnswerOpcode = 0xF6;
constexpr uint8_t kWalkNorth = 0x65;

bool s_answered = false;

bool readExactly(int socket, char* bytes, size_t size)
{
    for (size_t done = 0; done < size;) {
        const ssize_t got = recv(socket, bytes + done, size - done, 0);
        if (got <= 0) return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

void noDelay(int socket)
{
    const int one = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Answers each frame it reads with `answer`, until its client goes.
class Responder
{
public:
    explicit Responder(std::string answer) : m_answer(std::move(answer))
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_listener, 1);
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~Responder()
    {
        shutdown(m_listener, SHUT_RDWR);
        close(m_listener);
        m_thread.join();
    }
    uint16_t port() const { return m_port; }

private:
    void serve()
    {
        const int client = accept(m_listener, nullptr, nullptr);
        if (client < 0) return;
        noDelay(client);
        char header[2];
        std::string body;
        while (readExactly(client, header, 2)) {
            body.resize(static_cast<uint8_t>(header[0]) | static_cast<uint8_t>(header[1]) << 8);
            if (!readExactly(client, body.data(), body.size())) break;
            send(client, m_answer.data(), m_answer.size(), 0);
        }
        close(client);
    }

    std::string m_answer;
    int m_listener{-1};
    uint16_t m_port{0};
    std::thread m_thread;
};

int connectTo(uint16_t port)
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    noDelay(s);
    return s;
}

GameFraming framing()
{
    return GameFraming{1098, true, false, false, {}};
}

std::string answerFrame()
{
    std::string payload(1, static_cast<char>(kAnswerOpcode));
    payload += GameFraming::le16(5);
    payload += "moved";
    return framing().frame(payload);
}

// Connected, it reads; it sends no login packet.
class StepProtocol : public ProtocolGame
{
protected:
    void onConnect() override { recv(); }
    void onError(const std::error_code&) override {}
};

void BM_RawStepRoundTripAnchor(benchmark::State& state)
{
    const std::string answer = answerFrame();
    const Responder responder(answer);
    const int s = connectTo(responder.port());
    const std::string step = framing().frame(std::string(1, static_cast<char>(kWalkNorth)));
    std::string received(answer.size(), '\0');
    for (auto _ : state) {
        send(s, step.data(), step.size(), 0);
        if (!readExactly(s, received.data(), received.size())) return state.SkipWithError("no answer");
    }
    close(s);
}

void BM_StepRoundTrip(benchmark::State& state)
{
    // The dispatcher offers each message to Lua first; the game does not start on a message of its own.
    static const bool ready = [] {
        g_resources.init("bench_steproundtrip");
        g_lua.init();
        registerFrameworkLuaFunctions();
        Client::registerLuaFunctions();
        g_lua.registerClass<StepProtocol, ProtocolGame>();
        g_game.enableFeature(Mwk::GameStartOnEnterGameMessage);
        return true;
    }();
    (void)ready;
    gameOpcodes().set(kAnswerOpcode, [](ProtocolGame&, const std::shared_ptr<InputMessage>& message) {
        message->getString();
        s_answered = true;
    });
    const Responder responder(answerFrame());
    const auto protocol = std::make_shared<StepProtocol>();
    protocol->enableChecksum();
    protocol->connect("127.0.0.1", responder.port());
    while (!protocol->isConnected())
        Connection::poll();
    for (auto _ : state) {
        s_answered = false;
        protocol->sendWalkNorth();
        while (!s_answered)
            Connection::poll();
    }
    protocol->disconnect();
    Connection::poll();
    gameOpcodes().set(kAnswerOpcode, nullptr);
}

BENCHMARK(BM_RawStepRoundTripAnchor)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_StepRoundTrip)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

} // namespace
