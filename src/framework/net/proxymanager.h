#pragma once

#include "framework/net/proxysettings.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

class Proxy;
class ProxySession;
struct ProxyRuntime;

// The relay servers a game connection may be carried through instead of a direct TCP connection
// (`g_proxy`). The relays and sessions run on the manager's own I/O thread; these calls come from the logic
// thread (init and terminate from the main thread).
class ProxyManager
{
public:
    using Frame = std::shared_ptr<std::vector<uint8_t>>;
    using RecvCallback = std::function<void(const Frame&)>;
    using DisconnectCallback = std::function<void(const std::error_code&)>;

    explicit ProxyManager(ProxySettings settings = {});
    ~ProxyManager();

    void init();
    void terminate();

    bool isActive() const { return !m_proxies.empty(); }
    void addProxy(const std::string& host, uint16_t port, int priority);
    void removeProxy(const std::string& host, uint16_t port);
    void clear();
    void setMaxActiveProxies(int maxActiveProxies) { m_maxActiveProxies = maxActiveProxies > 0 ? maxActiveProxies : 1; }
    std::map<std::string, uint32_t> getProxies();
    std::map<std::string, std::string> getProxiesDebugInfo();
    int getPing();

    // Both callbacks run on the proxy I/O thread.
    uint32_t addSession(uint16_t port, RecvCallback onRecv, DisconnectCallback onDisconnect);
    void send(uint32_t sessionId, const Frame& frame);
    void removeSession(uint32_t sessionId);

private:
    uint32_t unusedSessionId();

    std::unique_ptr<ProxyRuntime> m_runtime;
    std::unique_ptr<struct ProxyWorkGuard> m_workGuard;
    bool m_started{false};
    std::thread m_ioThread;
    int32_t m_maxActiveProxies{2};
    std::vector<std::weak_ptr<Proxy>> m_proxies;
    std::vector<std::weak_ptr<ProxySession>> m_sessions;
};

extern ProxyManager g_proxy;
