/*
 * Joins any number of relays to one game connection. attach() and fromClient() come from the
 * relays' threads, change the shared state under m_mutex and post the socket work to the backend's
 * own thread. There readFrame() cuts the server's stream into frames, numbers them and hands each
 * to the attached relays.
 */
#include "support/relayserverbackend.h"

#include "support/relayserver.h"

#include <algorithm>
#include <asio/connect.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/post.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>
#include <utility>

RelayServerBackend::RelayServerBackend(FrameLength frameLength) : m_frameLength(frameLength)
{
    m_thread = std::thread([this] {
        // Keeps run() from returning while no relay has attached yet.
        auto work = asio::make_work_guard(m_io);
        m_io.run();
    });
}

RelayServerBackend::~RelayServerBackend()
{
    m_io.stop();
    m_thread.join();
}

void RelayServerBackend::attach(RelayServer& relay, uint32_t session, uint16_t gamePort)
{
    std::lock_guard lock(m_mutex);
    m_session = session;
    if (std::find(m_relays.begin(), m_relays.end(), &relay) == m_relays.end()) m_relays.push_back(&relay);
    // Only the first attach connects; later ones just add their relay. The connect is posted
    // before the writes that follow it, and the single thread runs them in that order.
    if (std::exchange(m_connecting, true)) return;
    asio::post(m_io, [this, gamePort] {
        std::error_code error;
        m_game.connect({asio::ip::make_address_v4("127.0.0.1"), gamePort}, error);
        if (!error) readFrame();
    });
}

void RelayServerBackend::fromClient(uint32_t packetId, std::vector<uint8_t> frame)
{
    std::lock_guard lock(m_mutex);
    // A lower number was already passed on by another relay, and try_emplace drops a copy of one
    // still waiting. If 2 comes before 1 it waits in m_early; when 1 comes, both go out and 3 is
    // next.
    if (packetId < m_nextFromClient) return;
    m_early.try_emplace(packetId, std::move(frame));
    while (!m_early.empty() && m_early.begin()->first == m_nextFromClient) {
        asio::post(m_io, [this, bytes = std::move(m_early.begin()->second)] {
            std::error_code ignored;
            asio::write(m_game, asio::buffer(bytes), ignored);
        });
        m_early.erase(m_early.begin());
        ++m_nextFromClient;
    }
}

void RelayServerBackend::readFrame()
{
    asio::async_read(m_game, asio::buffer(m_length), [this](const std::error_code& error, size_t) {
        if (error) return;
        m_body.assign(m_length, m_length + 2);
        const size_t length = m_length[0] | m_length[1] << 8;
        // The two length bytes stay in front of the frame. A length of 3 makes 5 bytes in all, or
        // 2 + 3 * 8 + 4 = 30 when it counts blocks.
        m_body.resize(2 + (m_frameLength == FrameLength::Blocks ? length * 8 + 4 : length));
        asio::async_read(m_game, asio::buffer(m_body.data() + 2, m_body.size() - 2),
                         [this](const std::error_code& bodyError, size_t) {
                             if (bodyError) return;
                             {
                                 std::lock_guard lock(m_mutex);
                                 const uint32_t packetId = m_nextToClient++;
                                 // Every relay gets the same packet number, and as acknowledgement
                                 // the last client packet passed on in order.
                                 for (RelayServer* relay : m_relays)
                                     relay->forward(m_session, packetId, m_nextFromClient - 1, m_body);
                             }
                             // m_length and m_body are reused, so the next read starts only after
                             // forward() has copied the frame.
                             readFrame();
                         });
    });
}
