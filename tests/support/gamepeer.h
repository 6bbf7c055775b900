#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

// A game server of the tests' own on 127.0.0.1 (port 0): one client at a time on a thread of its own. It
// records every byte it receives, sends the bytes a test scripts, and stops by itself after a bounded time.
class GamePeer
{
public:
    static constexpr std::chrono::seconds kLifetime{60};

    GamePeer();
    ~GamePeer();
    GamePeer(const GamePeer&) = delete;
    GamePeer& operator=(const GamePeer&) = delete;

    uint16_t port() const { return m_port; }

    // Queued for the current or next client, in order.
    void send(std::string bytes);
    // Ends the current client's connection once the queued bytes have left.
    void disconnectClient();
    // The same, but the connection is reset (a zero linger) instead of closed in order.
    void resetClient();

    // Everything received so far, from every client.
    std::string received() const;
    int clientsAccepted() const;

private:
    void run();
    void serveClient(int client);
    bool stopping() const;

    int m_listener{-1};
    uint16_t m_port{0};
    mutable std::mutex m_mutex;
    std::string m_received;
    std::deque<std::string> m_outgoing;
    bool m_disconnect{false};
    bool m_reset{false};
    bool m_stop{false};
    int m_clients{0};
    std::thread m_thread;
};
