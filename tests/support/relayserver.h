#pragma once

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A relay server of the tests' own on 127.0.0.1, written from the relay packet tables rather than from the
// client's classes: it answers pings (late or never, as a test sets), records every packet the client
// sends, and sends the client data and close packets in whatever order and as often as a test asks.
class RelayServerBackend;

class RelayServer
{
public:
    // One packet from the client, its header fields and tail.
    struct Packet
    {
        uint32_t session;
        uint32_t id;
        uint32_t third;
        std::vector<uint8_t> tail;
        bool operator==(const Packet&) const = default;
    };

    RelayServer();
    ~RelayServer();
    RelayServer(const RelayServer&) = delete;
    RelayServer& operator=(const RelayServer&) = delete;

    uint16_t port() const { return m_port; }
    // Pings are answered after this delay.
    void setPongDelay(std::chrono::milliseconds delay);
    // Only this many more pings are answered (the rest are recorded and lost); negative: all of them.
    void setPingsToAnswer(int count);

    int connections() const;
    std::vector<Packet> received() const;
    // The packets of sessions (attach, data, detach), without the pings.
    std::vector<Packet> sessionPackets() const;
    int pings() const;

    // To the client, over the connection accepted last.
    void sendData(uint32_t session, uint32_t packetId, uint32_t acknowledged, const std::vector<uint8_t>& frame);
    void sendClose(uint32_t session);
    void sendRaw(std::vector<uint8_t> bytes);
    // Closes the connection accepted last.
    void dropConnection();

    // Sessions attached to this relay reach the game server through the backend, which must outlive the
    // relay's connections.
    void forwardTo(RelayServerBackend& backend);
    // What the relay does with the game frames it forwards to the client: send each twice, and swap each
    // pair (the second of a pair goes first).
    void setDuplicates(bool duplicates);
    void setSwapsPairs(bool swaps);
    // From the backend: one game frame to send the client as the relay's knobs say.
    void forward(uint32_t session, uint32_t packetId, uint32_t acknowledged, const std::vector<uint8_t>& frame);

private:
    struct Connection;
    void accept();
    void read(const std::shared_ptr<Connection>& connection);
    void onPacket(const std::shared_ptr<Connection>& connection, const std::vector<uint8_t>& body);
    void write(const std::shared_ptr<Connection>& connection, std::vector<uint8_t> bytes);

    asio::io_context m_io;
    asio::ip::tcp::acceptor m_acceptor;
    uint16_t m_port{0};
    mutable std::mutex m_mutex;
    std::chrono::milliseconds m_pongDelay{0};
    int m_pingsToAnswer{-1};
    int m_connections{0};
    std::vector<Packet> m_received;
    std::shared_ptr<Connection> m_last;
    RelayServerBackend* m_backend{nullptr};
    bool m_duplicates{false};
    bool m_swapsPairs{false};
    // The first of a pair, waiting for the second (relay thread only).
    std::vector<uint8_t> m_held;
    std::thread m_thread;
};
