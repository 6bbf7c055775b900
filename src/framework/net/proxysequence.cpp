/*
 * Numbers outgoing frames from 1 and acknowledges the last id received in order, which is 0 until
 * something arrives.
 */
#include "framework/net/proxysequence.h"

proxypackets::Packet ProxySequence::send(uint32_t sessionId, std::span<const uint8_t> frame)
{
    const uint32_t packetId = m_nextPacketId++;
    auto packet = proxypackets::data(sessionId, packetId, m_nextExpected - 1, frame);
    m_sent.emplace(packetId, packet);
    return packet;
}
