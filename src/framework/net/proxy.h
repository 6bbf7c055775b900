#pragma once

#include "framework/net/proxypackets.h"

#include <array>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <atomic>
#include <deque>
#include <mutex>
#include <string>

struct ProxyRuntime;

// One relay server: a persistent TCP connection, re-made whenever it drops, that measures its ping and
// carries the packets of every session attached to it. Everything but start and terminate runs on the
// proxy I/O thread; the getters may be read from the logic thread meanwhile.
class Proxy : public std::enable_shared_from_this<Proxy>
{
public:
    enum State : uint32_t
    {
        Idle,
        Connecting,
        Connected,
        Ready
    };

    Proxy(ProxyRuntime& runtime, std::string host, uint16_t port, uint32_t priority);

    void start();
    void terminate();

    void send(const proxypackets::Packet& packet);
    void addSession(uint32_t sessionId, uint16_t gamePort);
    void removeSession(uint32_t sessionId);

    std::string getDebugInfo() const;
    const std::string& getHost() const { return m_host; }
    uint16_t getPort() const { return m_port; }
    // The score relays are compared by: the configured bias plus the measured ping.
    uint32_t getPing() const { return m_priority + getRealPing(); }
    uint32_t getRealPing() const { return m_realPing.load(std::memory_order_relaxed); }
    bool isConnected() const { return m_state == Ready; }

private:
    void check(const std::error_code& error);
    void connect();
    void onResolved(uint64_t attempt, const std::error_code& error,
                    const asio::ip::tcp::resolver::results_type& results);
    void onConnected(uint64_t attempt, const std::error_code& error);
    void disconnect();
    void ping();
    void onPong();
    void readLength();
    void readBody(size_t length);
    void onBody(size_t received);
    void writeFront();
    void armCheck();

    ProxyRuntime& m_runtime;
    asio::steady_timer m_checkTimer;
    asio::ip::tcp::socket m_socket;
    std::unique_ptr<asio::ip::tcp::resolver> m_resolver;
    uint32_t m_state{Idle};
    const std::string m_host;
    const uint16_t m_port;
    std::atomic<bool> m_terminated{false};
    std::array<uint8_t, 0xFFFF> m_buffer{};
    std::deque<proxypackets::Packet> m_sendQueue;
    bool m_writing{false};
    bool m_pingOutstanding{false};
    std::atomic<uint32_t> m_realPing{0};
    const uint32_t m_priority;
    int64_t m_pingTime{0};
    // Completions of an earlier connection see a newer attempt and leave the relay alone.
    uint64_t m_attempt{0};
    std::atomic<int32_t> m_packetsIn{0}, m_packetsOut{0}, m_bytesIn{0}, m_bytesOut{0};
    std::atomic<int32_t> m_connects{0}, m_sessionCount{0};
    std::string m_resolvedAddress;
    mutable std::mutex m_resolvedAddressMutex;
};
