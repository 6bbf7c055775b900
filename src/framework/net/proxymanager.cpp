/*
 * Keeps the list of relays and game sessions and runs their network work on one I/O thread. Calls
 * create, find or end relays and sessions, while the sessions post their own work to the shared
 * context that the thread serves. The manager holds only weak pointers, so relays and sessions
 * live through the runtime's registry, queued steps and timers, and a lookup has to expect expired
 * entries. Its two lists have no lock, so calls that touch them must not overlap. init starts the
 * thread; terminate ends everything and joins it, after which init may be called again.
 */
#include "framework/net/proxymanager.h"

#include "framework/net/proxy.h"
#include "framework/net/proxyruntime.h"
#include "framework/net/proxysession.h"

#include <algorithm>
#include <asio/error.hpp>
#include <asio/executor_work_guard.hpp>
#include <fmt/format.h>
#include <openssl/rand.h>

ProxyManager g_proxy;

// Gives the header a name to forward-declare, so the asio guard type stays in this file.
struct ProxyWorkGuard
{
    asio::executor_work_guard<asio::io_context::executor_type> guard;
};

namespace {
std::string proxyKey(const Proxy& proxy)
{
    return fmt::format("{}:{}", proxy.getHost(), proxy.getPort());
}
} // namespace

// The runtime must be built first because the guard is made from its context; the members are
// declared in that order.
ProxyManager::ProxyManager(ProxySettings settings)
    : m_runtime(std::make_unique<ProxyRuntime>(std::move(settings))),
      m_workGuard(std::make_unique<ProxyWorkGuard>(ProxyWorkGuard{asio::make_work_guard(m_runtime->ioContext)}))
{}

ProxyManager::~ProxyManager()
{
    // Joins the I/O thread if it runs, so the registry below can be touched from this thread.
    terminate();
    // Steps posted for a thread that never ran hold relays and sessions that point back at the context.
    m_runtime->runningProxies.clear();
    // Still set here only when init was not called since the guard was made.
    m_workGuard.reset();
}

void ProxyManager::init()
{
    if (m_started) return;
    m_started = true;
    // terminate drops the guard, so a second init needs a new one; without it run() could return
    // as soon as the queue is empty.
    if (!m_workGuard)
        m_workGuard = std::make_unique<ProxyWorkGuard>(ProxyWorkGuard{asio::make_work_guard(m_runtime->ioContext)});
    // After an earlier run() ended for lack of work the context counts as stopped, and a new run()
    // would return at once.
    m_runtime->ioContext.restart();
    m_ioThread = std::thread([this] { m_runtime->ioContext.run(); });
}

void ProxyManager::terminate()
{
    if (!m_started) return;
    m_started = false;
    // Has to come before the join: ending the sessions cancels their repeating timers, which would
    // otherwise keep run() busy. The steps it posts still run, because run() returns only when no
    // work is left.
    clear();
    m_workGuard.reset();
    m_ioThread.join();
}

void ProxyManager::addProxy(const std::string& host, uint16_t port, int priority)
{
    for (const auto& entry : m_proxies) {
        const auto proxy = entry.lock();
        // A live relay with the same host and port is kept as it is, so the new priority is not
        // applied. An expired entry does not block adding the relay again.
        if (proxy && proxy->getHost() == host && proxy->getPort() == port) return;
    }
    auto proxy = std::make_shared<Proxy>(*m_runtime, host, port, static_cast<uint32_t>(priority));
    proxy->start();
    m_proxies.push_back(proxy);
}

void ProxyManager::removeProxy(const std::string& host, uint16_t port)
{
    std::erase_if(m_proxies, [&](const std::weak_ptr<Proxy>& entry) {
        const auto proxy = entry.lock();
        // Expired entries are swept out on the way, whatever host and port were asked for.
        if (!proxy) return true;
        if (proxy->getHost() != host || proxy->getPort() != port) return false;
        proxy->terminate();
        return true;
    });
}

void ProxyManager::clear()
{
    // Sessions go first, so their closing steps are queued before the relays are told to
    // terminate.
    for (const auto& entry : m_sessions)
        if (const auto session = entry.lock()) session->terminate(asio::error::eof);
    m_sessions.clear();
    for (const auto& entry : m_proxies)
        if (const auto proxy = entry.lock()) proxy->terminate();
    m_proxies.clear();
}

std::map<std::string, uint32_t> ProxyManager::getProxies()
{
    std::map<std::string, uint32_t> pings;
    for (const auto& entry : m_proxies)
        if (const auto proxy = entry.lock()) pings[proxyKey(*proxy)] = proxy->getRealPing();
    return pings;
}

std::map<std::string, std::string> ProxyManager::getProxiesDebugInfo()
{
    std::map<std::string, std::string> texts;
    for (const auto& entry : m_proxies)
        if (const auto proxy = entry.lock()) texts[proxyKey(*proxy)] = proxy->getDebugInfo();
    return texts;
}

int ProxyManager::getPing()
{
    uint32_t lowest = 0;
    for (const auto& entry : m_proxies) {
        const auto proxy = entry.lock();
        const uint32_t ping = proxy ? proxy->getRealPing() : 0;
        // A ping of 0 means no measurement and is skipped. Pings of 0, 80 and 45 take lowest from
        // 0 to 80 to 45; with no measured relay the result stays 0.
        if (ping != 0 && (lowest == 0 || ping < lowest)) lowest = ping;
    }
    return static_cast<int>(lowest);
}

uint32_t ProxyManager::unusedSessionId()
{
    for (;;) {
        uint32_t id = 0;
        // Session id 0 is excluded because in the packet header it marks pings and pongs.
        if (RAND_bytes(reinterpret_cast<unsigned char*>(&id), sizeof id) != 1 || id == 0) continue;
        const bool inUse = std::any_of(m_sessions.begin(), m_sessions.end(), [id](const auto& entry) {
            const auto session = entry.lock();
            return session && session->getId() == id;
        });
        if (!inUse) return id;
    }
}

uint32_t ProxyManager::addSession(uint16_t port, RecvCallback onRecv, DisconnectCallback onDisconnect)
{
    auto session =
        std::make_shared<ProxySession>(*m_runtime, unusedSessionId(), port, std::move(onRecv), std::move(onDisconnect));
    // start posts a step that holds the session, which keeps it alive once the local pointer is
    // gone. The relay limit is copied here, so a later setMaxActiveProxies affects only new
    // sessions.
    session->start(m_maxActiveProxies);
    m_sessions.push_back(session);
    return session->getId();
}

void ProxyManager::send(uint32_t sessionId, const Frame& frame)
{
    // A frame for an unknown or expired session is dropped without a report.
    for (const auto& entry : m_sessions) {
        const auto session = entry.lock();
        if (session && session->getId() == sessionId) {
            session->send(frame);
            return;
        }
    }
}

void ProxyManager::removeSession(uint32_t sessionId)
{
    std::erase_if(m_sessions, [sessionId](const std::weak_ptr<ProxySession>& entry) {
        const auto session = entry.lock();
        if (!session) return true;
        if (session->getId() != sessionId) return false;
        // The session's disconnect callback still runs afterwards on the I/O thread, with eof as
        // its error.
        session->terminate(asio::error::eof);
        return true;
    });
}
