/*
 * Plays a scripted TCP server on the loopback address for one client at a time. The constructor
 * opens the listener and starts a thread, which accepts a client, serves it until it ends, and
 * then accepts the next. The test's calls only queue bytes or set flags under m_mutex, and the
 * thread picks them up on its next pass. Bytes or a disconnect asked for while nobody is connected
 * wait for the next client.
 */
#include "support/gamepeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

// The longest a poll waits before the loops look again at the stop flag, the queue and the clock.
constexpr int kPollMs = 5;

} // namespace

GamePeer::GamePeer()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname reads back below.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(m_listener, 4) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("the game peer cannot listen on 127.0.0.1");
    m_port = ntohs(address.sin_port);
    // Started last, as the thread uses the listener at once.
    m_thread = std::thread([this] { run(); });
}

GamePeer::~GamePeer()
{
    {
        // The lock must be gone before the join: the thread takes the same mutex to see m_stop,
        // and would otherwise never end.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_thread.join();
    ::close(m_listener);
}

void GamePeer::send(std::string bytes)
{
    std::lock_guard lock(m_mutex);
    m_outgoing.push_back(std::move(bytes));
}

void GamePeer::disconnectClient()
{
    std::lock_guard lock(m_mutex);
    m_disconnect = true;
}

void GamePeer::resetClient()
{
    std::lock_guard lock(m_mutex);
    // Both flags change under one lock, so the thread cannot see the disconnect without the reset
    // and close in the ordinary way.
    m_reset = true;
    m_disconnect = true;
}

std::string GamePeer::received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

int GamePeer::clientsAccepted() const
{
    std::lock_guard lock(m_mutex);
    return m_clients;
}

bool GamePeer::stopping() const
{
    std::lock_guard lock(m_mutex);
    return m_stop;
}

void GamePeer::run()
{
    const auto end = std::chrono::steady_clock::now() + kLifetime;
    while (!stopping() && std::chrono::steady_clock::now() < end) {
        pollfd listening{m_listener, POLLIN, 0};
        if (::poll(&listening, 1, kPollMs) <= 0) continue;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        {
            std::lock_guard lock(m_mutex);
            ++m_clients;
        }
        serveClient(client);
        ::close(client);
    }
}

void GamePeer::serveClient(int client)
{
    // Each client gets a full lifetime of its own, since run() checks its limit only between
    // clients.
    const auto end = std::chrono::steady_clock::now() + kLifetime;
    char buffer[65536];
    while (std::chrono::steady_clock::now() < end) {
        std::string outgoing;
        bool disconnect = false;
        {
            std::lock_guard lock(m_mutex);
            if (m_stop) return;
            // The queue and the disconnect flag are read under the same lock, so bytes queued
            // before a disconnect are sent before it takes effect.
            while (!m_outgoing.empty()) {
                outgoing += m_outgoing.front();
                m_outgoing.pop_front();
            }
            disconnect = m_disconnect;
        }
        // A send may take only part of the bytes, so it goes on from where it stopped.
        // MSG_NOSIGNAL turns a closed connection into an error instead of a SIGPIPE that would end
        // the test program.
        for (size_t sent = 0; sent < outgoing.size();) {
            const ssize_t written = ::send(client, outgoing.data() + sent, outgoing.size() - sent, MSG_NOSIGNAL);
            if (written <= 0) return;
            sent += static_cast<size_t>(written);
        }
        if (disconnect) {
            std::lock_guard lock(m_mutex);
            // Cleared here so that the next client is not cut off as well.
            m_disconnect = false;
            if (std::exchange(m_reset, false)) {
                // Lingering for zero seconds makes the close in run() send a reset.
                const linger abort{1, 0};
                ::setsockopt(client, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
            }
            return;
        }

        pollfd readable{client, POLLIN, 0};
        if (::poll(&readable, 1, kPollMs) <= 0) continue;
        const ssize_t got = ::recv(client, buffer, sizeof(buffer), 0);
        // Zero means the client closed its side, a negative value an error; both end this client.
        if (got <= 0) return;
        {
            std::lock_guard lock(m_mutex);
            m_received.append(buffer, static_cast<size_t>(got));
        }
    }
}
