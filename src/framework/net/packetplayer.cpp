/*
 * Replays recorded messages through a chain of dispatcher events, with at most one pending. Each
 * step delivers what is due, then schedules the next step for the first message that is not, or
 * finishes when the queue is empty. Finishing cancels the pending step before it reports the end,
 * and the event pointer doubles as the sign that the replay is still running.
 */
#include "framework/net/packetplayer.h"

#include "framework/app/eventdispatcher.h"
#include "framework/core/clock.h"
#include "framework/net/outputmessage.h"
#include "framework/net/packetrecorderfiles.h"

#include <algorithm>
#include <asio/error.hpp>
#include <limits>
#include <string>

namespace {

// A recorded time far from the clock's must not overflow the wait, nor the dispatcher's 32-bit delay.
int64_t waitFor(int64_t startTime, int64_t time, int64_t now)
{
    int64_t due = 0;
    if (__builtin_add_overflow(startTime, time, &due))
        return time > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
    int64_t wait = 0;
    if (__builtin_sub_overflow(due, now, &wait)) return std::numeric_limits<int32_t>::max();
    // Started at 1000, a message recorded at 250 is due at 1250; at 1200 the wait is 50. Overdue
    // messages give a negative wait.
    return wait;
}

} // namespace

PacketPlayer::PacketPlayer(std::string_view name)
{
    const packetrecords::File file = packetrecords::openForReading(name);
    if (!file.isOpen()) return;
    m_loaded = true;
    packetrecords::Packets packets = packetrecords::parse(file.readAll());
    m_inputPackets.assign(packets.received.begin(), packets.received.end());
    m_outputPackets.assign(packets.sent.begin(), packets.sent.end());
}

PacketPlayer::~PacketPlayer()
{
    stop();
}

void PacketPlayer::start(RecvCallback recvCallback, ErrorCallback errorCallback)
{
    m_startTime = g_clock.millis();
    m_recvCallback = std::move(recvCallback);
    m_errorCallback = std::move(errorCallback);
    // The start time is already set, so this delay counts towards the recorded times: a message
    // recorded at 20 ms goes out in the first step.
    scheduleStep(kFirstStepDelay);
}

void PacketPlayer::scheduleStep(int32_t delay)
{
    stop();
    // A weak pointer, so that a pending step does not keep the player alive.
    const std::weak_ptr<PacketPlayer> weak = static_self_cast<PacketPlayer>();
    m_event = g_dispatcher.scheduleEventEx(
        "PacketPlayer::processPackets",
        [weak] {
            if (const auto self = weak.lock()) self->processPackets();
        },
        delay);
}

void PacketPlayer::processPackets()
{
    int64_t wait = 0;
    while (!m_inputPackets.empty()) {
        wait = waitFor(m_startTime, m_inputPackets.front().time, g_clock.millis());
        // Overdue messages, and those due within a millisecond, go out in this same step.
        if (wait > 1) break;
        const auto bytes = std::move(m_inputPackets.front().bytes);
        m_inputPackets.pop_front();
        m_recvCallback(bytes);
        // Stopped by whoever took the message.
        if (!m_event) return;
    }
    if (m_inputPackets.empty()) return finish();
    scheduleStep(static_cast<int32_t>(std::min<int64_t>(wait, std::numeric_limits<int32_t>::max())));
}

void PacketPlayer::onOutputPacket(const OutputMessage& message)
{
    const std::string payload = message.getBuffer();
    if (!payload.empty() && static_cast<uint8_t>(payload[0]) == kLogoutOpcode) finish();
}

void PacketPlayer::finish()
{
    stop();
    if (m_errorCallback) m_errorCallback(asio::error::eof);
}

void PacketPlayer::stop()
{
    // Cleared before the cancel, so m_event is already null while cancel runs.
    if (m_event) std::exchange(m_event, nullptr)->cancel();
}
