/*
 * Carries one game connection over several relays at once. start registers the session and begins
 * a repeating check that ends an idle session or adjusts its set of relays. Outgoing frames are
 * numbered once and sent through every chosen relay; incoming ones pass through the sequence,
 * which drops repeats and restores the order before the receive callback. Public calls from other
 * threads only post work, so the relay set and the sequence stay on the I/O thread.
 */
#include "framework/net/proxysession.h"

#include "framework/net/proxy.h"
#include "framework/net/proxyruntime.h"

#include <asio/error.hpp>
#include <asio/post.hpp>

namespace {
// A better relay replaces the worst one only when it wins by more than this.
constexpr uint32_t replacementMargin = 20;
} // namespace

ProxySession::ProxySession(ProxyRuntime& runtime, uint32_t id, uint16_t port, RecvCallback onRecv,
                           DisconnectCallback onDisconnect)
    : m_runtime(runtime), m_checkTimer(runtime.ioContext), m_id(id), m_port(port), m_onRecv(std::move(onRecv)),
      m_onDisconnect(std::move(onDisconnect))
{}

void ProxySession::start(int32_t maxProxies)
{
    m_maxProxies = maxProxies;
    // The posted step, and later the timer's handler, hold the session, so it lives without an
    // outside owner. shared_from_this needs the session to be owned by a shared_ptr already.
    asio::post(m_runtime.ioContext, [self = shared_from_this()] {
        self->m_runtime.sessions[self->m_id] = self;
        self->m_lastActivity = self->m_runtime.now();
        self->check({});
    });
}

void ProxySession::check(const std::error_code& error)
{
    // Returning without arming the timer again ends the cycle and lets go of the session.
    if (error || m_terminated) return;
    const auto idle = static_cast<uint32_t>(m_runtime.millisSince(m_lastActivity));
    // With the default limit a session idle for exactly 30000 ms stays and one idle for 30001 ms
    // ends.
    if (idle > static_cast<uint64_t>(m_runtime.settings.sessionIdleLimit.count())) {
        terminate(asio::error::timed_out);
        return;
    }
    selectProxies();
    armCheck();
}

void ProxySession::armCheck()
{
    m_checkTimer.expires_after(m_runtime.settings.sessionCheckInterval);
    m_checkTimer.async_wait([self = shared_from_this()](const std::error_code& error) { self->check(error); });
}

// Makes at most one change per check: the connected relay with the lowest ping that is not yet
// used may join, and the slowest one in use may leave. The raw pointers stay valid because the
// registry owns the relays throughout.
void ProxySession::selectProxies()
{
    Proxy* candidate = nullptr;
    Proxy* best = nullptr;
    Proxy* worst = nullptr;
    for (const auto& proxy : m_runtime.runningProxies) {
        const bool member = m_proxies.contains(proxy);
        if (!proxy->isConnected()) {
            m_proxies.erase(proxy);
        } else if (!member) {
            if (!candidate || proxy->getPing() < candidate->getPing()) candidate = proxy.get();
        } else {
            if (!best || proxy->getPing() < best->getPing()) best = proxy.get();
            if (!worst || proxy->getPing() > worst->getPing()) worst = proxy.get();
        }
    }
    if (!candidate) return;
    // The margin stops relays of similar speed from swapping at every check. With the worst at
    // 100, a candidate at 80 does not replace it (100 is not above 100), but one at 79 does.
    const bool replacementDue = worst && worst != best && worst->getPing() > candidate->getPing() + replacementMargin;
    if (static_cast<int32_t>(m_proxies.size()) != m_maxProxies || replacementDue) {
        candidate->addSession(m_id, m_port);
        m_proxies.insert(candidate->shared_from_this());
        // The new relay must know the session first, then gets everything not yet acknowledged,
        // since earlier relays may have failed to deliver it.
        for (const auto& [packetId, packet] : m_sequence.unacknowledged())
            candidate->send(packet);
    }
    // After a replacement the set is one over the limit, for example 3 of 2, and the worst relay
    // found before the insertion leaves.
    if (static_cast<int32_t>(m_proxies.size()) > m_maxProxies && worst) {
        worst->removeSession(m_id);
        m_proxies.erase(worst->shared_from_this());
    }
}

void ProxySession::send(proxypackets::Packet frame)
{
    if (!frame || frame->empty() || frame->size() > proxypackets::maxFrameSize) {
        terminate(asio::error::eof);
        return;
    }
    asio::post(m_runtime.ioContext, [self = shared_from_this(), frame = std::move(frame)] {
        if (self->m_terminated) return;
        // Numbering happens here, on the I/O thread, in the order the frames were posted. With no
        // relay attached the packet is still kept and goes out when one joins.
        const auto packet = self->m_sequence.send(self->m_id, *frame);
        for (const auto& proxy : self->m_proxies)
            proxy->send(packet);
    });
}

void ProxySession::onPacket(uint32_t packetId, uint32_t acknowledged, proxypackets::Packet frame)
{
    if (m_terminated) return;
    const bool accepted = m_sequence.onPacket(packetId, acknowledged, std::move(frame), [this](const auto& ready) {
        if (m_onRecv) m_onRecv(ready);
    });
    // A packet whose turn has already passed is refused and does not keep the session alive.
    if (accepted) m_lastActivity = m_runtime.now();
}

void ProxySession::terminate(const std::error_code& error)
{
    // The first caller wins, from whichever thread, and its error is the one the disconnect
    // callback receives.
    if (m_terminated.exchange(true)) return;
    asio::post(m_runtime.ioContext, [self = shared_from_this(), error] {
        const auto entry = self->m_runtime.sessions.find(self->m_id);
        // The entry is removed only if it is this session's own, as the id may have been given to
        // a newer session by now.
        if (entry != self->m_runtime.sessions.end() && entry->second.lock() == self)
            self->m_runtime.sessions.erase(entry);
        if (self->m_onDisconnect) self->m_onDisconnect(error);
        for (const auto& proxy : self->m_proxies)
            proxy->removeSession(self->m_id);
        self->m_proxies.clear();
        // The cancelled wait calls check with an error, which releases the timer's hold on the
        // session.
        self->m_checkTimer.cancel();
    });
}
