/*
 * Runs a small relay on its own thread, where every socket operation happens as an asio handler.
 * accept() and read() each start themselves again, onPacket() records what came in and passes
 * session packets to the backend or answers pings, and write() queues what goes out. Calls from
 * other threads either change settings under m_mutex or post a handler to the relay thread.
 * Sending uses the connection accepted last.
 */
#include "support/relayserver.h"

#include "support/relayserverbackend.h"

#include <asio/post.hpp>
#include <asio/read.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>
#include <deque>

namespace {

uint32_t field32(const uint8_t* at)
{
    // Little-endian: 01 02 00 00 gives 513. The top byte is made unsigned before its shift, since
    // 0x80 or more moved up by 24 does not fit an int.
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
}

void append16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void append32(std::vector<uint8_t>& out, uint32_t value)
{
    // The low half goes first, which together with append16 gives the byte order that field32
    // reads.
    append16(out, value & 0xFFFF);
    append16(out, value >> 16);
}

// Length, session, packet id, third field, tail.
std::vector<uint8_t> relayPacket(uint32_t session, uint32_t id, uint32_t third, const std::vector<uint8_t>& tail)
{
    std::vector<uint8_t> out;
    // The length covers the three 4-byte fields and the tail but not itself: a tail of 5 bytes
    // gives 17, and 19 bytes in all.
    append16(out, static_cast<uint32_t>(12 + tail.size()));
    append32(out, session);
    append32(out, id);
    append32(out, third);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

} // namespace

// Handlers hold it by shared pointer, so the socket and the buffers outlive the operations that
// use them. The front of `queue` is the write in progress.
struct RelayServer::Connection
{
    explicit Connection(asio::io_context& io) : socket(io) {}
    asio::ip::tcp::socket socket;
    uint8_t length[2]{};
    std::vector<uint8_t> body;
    std::deque<std::vector<uint8_t>> queue;
};

// Port 0 lets the system choose a free port, which port() then reports. The first accept is
// started before the thread, because run() returns at once when it has nothing to wait for.
RelayServer::RelayServer() : m_acceptor(m_io, {asio::ip::make_address_v4("127.0.0.1"), 0})
{
    m_port = m_acceptor.local_endpoint().port();
    accept();
    m_thread = std::thread([this] { m_io.run(); });
}

RelayServer::~RelayServer()
{
    // Handlers still waiting are not run any more, and the join keeps a running one from using
    // members while they are destroyed.
    m_io.stop();
    m_thread.join();
}

void RelayServer::setPongDelay(std::chrono::milliseconds delay)
{
    std::lock_guard lock(m_mutex);
    m_pongDelay = delay;
}

void RelayServer::setPingsToAnswer(int count)
{
    std::lock_guard lock(m_mutex);
    m_pingsToAnswer = count;
}

int RelayServer::connections() const
{
    std::lock_guard lock(m_mutex);
    return m_connections;
}

std::vector<RelayServer::Packet> RelayServer::received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

std::vector<RelayServer::Packet> RelayServer::sessionPackets() const
{
    // received() copies under the lock, so the filtering needs none.
    auto packets = received();
    std::erase_if(packets, [](const Packet& packet) { return packet.session == 0; });
    return packets;
}

int RelayServer::pings() const
{
    const auto packets = received();
    return static_cast<int>(
        std::count_if(packets.begin(), packets.end(), [](const Packet& p) { return p.session == 0; }));
}

void RelayServer::accept()
{
    auto connection = std::make_shared<Connection>(m_io);
    m_acceptor.async_accept(connection->socket, [this, connection](const std::error_code& error) {
        if (error) return;
        {
            std::lock_guard lock(m_mutex);
            ++m_connections;
            // Set before reading starts, so that a packet's consequences already find this
            // connection as the last one.
            m_last = connection;
        }
        read(connection);
        accept();
    });
}

void RelayServer::read(const std::shared_ptr<Connection>& connection)
{
    // Reads the two length bytes, then a body of that size, then starts over. An error, or a body
    // too short for the three header fields that onPacket() reads unchecked, ends the chain.
    asio::async_read(connection->socket, asio::buffer(connection->length),
                     [this, connection](std::error_code error, size_t) {
                         if (error) return;
                         connection->body.resize(connection->length[0] | connection->length[1] << 8);
                         asio::async_read(connection->socket, asio::buffer(connection->body),
                                          [this, connection](std::error_code bodyError, size_t) {
                                              if (bodyError || connection->body.size() < 12) return;
                                              onPacket(connection, connection->body);
                                              read(connection);
                                          });
                     });
}

void RelayServer::onPacket(const std::shared_ptr<Connection>& connection, const std::vector<uint8_t>& body)
{
    const Packet packet{field32(body.data()), field32(body.data() + 4), field32(body.data() + 8),
                        std::vector<uint8_t>(body.begin() + 12, body.end())};
    std::chrono::milliseconds delay;
    {
        std::lock_guard lock(m_mutex);
        m_received.push_back(packet);
        delay = m_pongDelay;
        // Session 0 is a ping. Otherwise id 0 attaches, with the game port in the third field,
        // 0xFFFFFFFF is only recorded, and any other id carries a game frame. The backend takes
        // its own lock while m_mutex is held here, so it must not wait for m_mutex in turn.
        if (packet.session != 0 && m_backend) {
            if (packet.id == 0)
                m_backend->attach(*this, packet.session, static_cast<uint16_t>(packet.third));
            else if (packet.id != 0xFFFFFFFF)
                m_backend->fromClient(packet.id, packet.tail);
        }
        if (packet.session != 0 || m_pingsToAnswer == 0) return;
        // A count of 2 answers two pings and stops at 0; a negative count is never lowered, so it
        // answers them all.
        if (m_pingsToAnswer > 0) --m_pingsToAnswer;
    }
    auto timer = std::make_shared<asio::steady_timer>(m_io, delay);
    // The handler holds the timer too, since destroying a timer cancels its wait.
    timer->async_wait(
        [this, connection, timer](const std::error_code&) { write(connection, relayPacket(0, 0, 0, {})); });
}

void RelayServer::write(const std::shared_ptr<Connection>& connection, std::vector<uint8_t> bytes)
{
    connection->queue.push_back(std::move(bytes));
    // Only one write may run on a socket at a time, or the bytes of two packets could mix. If one
    // is running, its Writer takes this packet up later. Call on the relay thread only, as the
    // queue has no lock.
    if (connection->queue.size() > 1) return;
    struct Writer
    {
        std::shared_ptr<Connection> connection;
        void operator()(const std::error_code& error, size_t)
        {
            // Removed only now, because the finished write was still using these bytes.
            connection->queue.pop_front();
            if (!error && !connection->queue.empty())
                asio::async_write(connection->socket, asio::buffer(connection->queue.front()), *this);
        }
    };
    asio::async_write(connection->socket, asio::buffer(connection->queue.front()), Writer{connection});
}

void RelayServer::sendRaw(std::vector<uint8_t> bytes)
{
    // Posted so that the socket and its queue stay with the relay thread. The connection is looked
    // up when the handler runs, and without one the bytes are dropped.
    asio::post(m_io, [this, bytes = std::move(bytes)]() mutable {
        std::shared_ptr<Connection> connection;
        {
            std::lock_guard lock(m_mutex);
            connection = m_last;
        }
        if (connection) write(connection, std::move(bytes));
    });
}

void RelayServer::sendData(uint32_t session, uint32_t packetId, uint32_t acknowledged,
                           const std::vector<uint8_t>& frame)
{
    sendRaw(relayPacket(session, packetId, acknowledged, frame));
}

void RelayServer::sendClose(uint32_t session)
{
    sendRaw(relayPacket(session, 0xFFFFFFFF, 0, {}));
}

void RelayServer::dropConnection()
{
    asio::post(m_io, [this] {
        std::lock_guard lock(m_mutex);
        if (m_last) {
            std::error_code ignored;
            // The pending read then fails, which ends that connection's read chain.
            m_last->socket.close(ignored);
        }
    });
}

void RelayServer::forwardTo(RelayServerBackend& backend)
{
    std::lock_guard lock(m_mutex);
    m_backend = &backend;
}

void RelayServer::setDuplicates(bool duplicates)
{
    std::lock_guard lock(m_mutex);
    m_duplicates = duplicates;
}

void RelayServer::setSwapsPairs(bool swaps)
{
    std::lock_guard lock(m_mutex);
    m_swapsPairs = swaps;
}

void RelayServer::forward(uint32_t session, uint32_t packetId, uint32_t acknowledged, const std::vector<uint8_t>& frame)
{
    auto packet = relayPacket(session, packetId, acknowledged, frame);
    // The backend calls this with its own lock held, while onPacket() calls the backend under
    // m_mutex. Taking m_mutex only in the posted handler keeps the two threads from blocking each
    // other.
    asio::post(m_io, [this, packet = std::move(packet)]() mutable {
        bool duplicates, swaps;
        std::shared_ptr<Connection> connection;
        {
            std::lock_guard lock(m_mutex);
            duplicates = m_duplicates;
            swaps = m_swapsPairs;
            connection = m_last;
        }
        if (!connection) return;
        // The first of a pair waits here until another frame comes, however long that takes.
        if (swaps && m_held.empty()) {
            m_held = std::move(packet);
            return;
        }
        // For frames A and B, swapping sends B A, and with duplicates B A B A. Without swapping
        // nothing is held, and duplicates send A A.
        for (int copy = 0; copy < (duplicates ? 2 : 1); ++copy) {
            write(connection, packet);
            if (!m_held.empty()) write(connection, m_held);
        }
        m_held.clear();
    });
}
