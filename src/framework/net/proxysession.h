#pragma once

#include "framework/net/proxysequence.h"

#include <asio/steady_timer.hpp>
#include <atomic>
#include <functional>
#include <set>
#include <system_error>

class Proxy;
struct ProxyRuntime;

// One game connection carried through the relays: every frame goes over several of the best relays at
// once, and what they deliver is passed on once each, in order. Everything but start, send and terminate
// runs on the proxy I/O thread, and so do both callbacks.
class ProxySession : public std::enable_shared_from_this<ProxySession>
{
public:
    using RecvCallback = std::function<void(const proxypackets::Packet&)>;
    using DisconnectCallback = std::function<void(const std::error_code&)>;

    ProxySession(ProxyRuntime& runtime, uint32_t id, uint16_t port, RecvCallback onRecv,
                 DisconnectCallback onDisconnect);

    void start(int32_t maxProxies);
    // `frame` is one complete game frame; an empty or oversized one ends the session.
    void send(proxypackets::Packet frame);
    void terminate(const std::error_code& error);
    void onPacket(uint32_t packetId, uint32_t acknowledged, proxypackets::Packet frame);
    uint32_t getId() const { return m_id; }

private:
    void check(const std::error_code& error);
    void selectProxies();
    void armCheck();

    ProxyRuntime& m_runtime;
    asio::steady_timer m_checkTimer;
    const uint32_t m_id;
    const uint16_t m_port;
    std::atomic<bool> m_terminated{false};
    RecvCallback m_onRecv;
    DisconnectCallback m_onDisconnect;
    std::set<std::shared_ptr<Proxy>> m_proxies;
    int32_t m_maxProxies{1};
    ProxySequence m_sequence;
    int64_t m_lastActivity{0};
};
