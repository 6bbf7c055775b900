#pragma once

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

class RelayServer;

// How the tests' relays reach the game server: one connection to it for the session, shared by every relay.
// The client's packets, however many relays bring them and in whatever order, reach the game server once
// each and in order; each game frame is numbered once and handed to every attached relay.
class RelayServerBackend
{
public:
    // How the game server's length fields count what follows them: bytes, or (from client version 1405)
    // 8-byte blocks after the 4-byte sequence or checksum field. The backend cuts the server's stream into
    // frames by it; the relays carry each frame as it is.
    enum class FrameLength
    {
        Bytes,
        Blocks
    };

    explicit RelayServerBackend(FrameLength frameLength = FrameLength::Bytes);
    ~RelayServerBackend();
    RelayServerBackend(const RelayServerBackend&) = delete;
    RelayServerBackend& operator=(const RelayServerBackend&) = delete;

    // From the relays' threads.
    void attach(RelayServer& relay, uint32_t session, uint16_t gamePort);
    void fromClient(uint32_t packetId, std::vector<uint8_t> frame);

private:
    void readFrame();

    const FrameLength m_frameLength;
    asio::io_context m_io;
    asio::ip::tcp::socket m_game{m_io};
    std::mutex m_mutex;
    std::vector<RelayServer*> m_relays;
    uint32_t m_session{0};
    bool m_connecting{false};
    std::map<uint32_t, std::vector<uint8_t>> m_early;
    uint32_t m_nextFromClient{1};
    uint32_t m_nextToClient{1};
    uint8_t m_length[2]{};
    std::vector<uint8_t> m_body;
    std::thread m_thread;
};
