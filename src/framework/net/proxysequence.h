#pragma once

#include "framework/net/proxypackets.h"

#include <map>

// The numbering of one session's data packets: what was sent and not yet acknowledged, and the frames that
// arrived ahead of the next one due. Every relay of a session may deliver each packet, in any order; each
// frame is passed on exactly once, in packet-id order.
class ProxySequence
{
public:
    // Numbers the frame, keeps the packet until it is acknowledged and returns it.
    proxypackets::Packet send(uint32_t sessionId, std::span<const uint8_t> frame);

    // Applies a received data packet; false when it came too late and was ignored whole. `deliver` gets each
    // frame that is now in order.
    template <typename Deliver>
    bool onPacket(uint32_t packetId, uint32_t acknowledged, proxypackets::Packet frame, Deliver&& deliver);

    // The packets a newly attached relay must carry, in ascending packet id.
    const std::map<uint32_t, proxypackets::Packet>& unacknowledged() const { return m_sent; }

private:
    uint32_t m_nextPacketId{1};
    uint32_t m_nextExpected{1};
    std::map<uint32_t, proxypackets::Packet> m_sent;
    std::map<uint32_t, proxypackets::Packet> m_received;
};

template <typename Deliver>
bool ProxySequence::onPacket(uint32_t packetId, uint32_t acknowledged, proxypackets::Packet frame, Deliver&& deliver)
{
    if (packetId < m_nextExpected) return false;
    m_sent.erase(m_sent.begin(), m_sent.upper_bound(acknowledged));
    if (!m_received.try_emplace(packetId, std::move(frame)).second || packetId != m_nextExpected) return true;
    for (auto next = m_received.begin(); next != m_received.end() && next->first == m_nextExpected;
         next = m_received.begin()) {
        auto ready = std::move(next->second);
        m_received.erase(next);
        ++m_nextExpected;
        deliver(ready);
    }
    return true;
}
