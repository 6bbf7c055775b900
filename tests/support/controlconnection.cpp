/*
 * Talks to a server on the loopback address in lines of text over a blocking TCP socket that the
 * object owns. Received bytes gather in m_buffer, from which readLine() cuts one line at a time,
 * and expectLine() drops lines until one fits. A lost connection or a passed deadline is reported
 * as std::runtime_error.
 */
#include "support/controlconnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

ControlConnection::ControlConnection(uint16_t port)
{
    m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (m_socket < 0 || connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // The destructor does not run when a constructor throws, so the socket has to be closed
        // here.
        close();
        throw std::runtime_error("could not connect to the game server's control port " + std::to_string(port));
    }
}

ControlConnection::~ControlConnection()
{
    close();
}

ControlConnection::ControlConnection(ControlConnection&& other) noexcept
    : m_socket(std::exchange(other.m_socket, -1)), m_buffer(std::move(other.m_buffer))
{}

ControlConnection& ControlConnection::operator=(ControlConnection&& other) noexcept
{
    if (this != &other) {
        close();
        m_socket = std::exchange(other.m_socket, -1);
        m_buffer = std::move(other.m_buffer);
    }
    return *this;
}

void ControlConnection::close()
{
    if (m_socket >= 0) ::close(m_socket);
    // Makes a second call, such as the destructor's, do nothing.
    m_socket = -1;
}

void ControlConnection::command(std::string_view line)
{
    const std::string text = std::string(line) + "\n";
    // MSG_NOSIGNAL turns a broken connection into an error instead of a SIGPIPE that would end the
    // test. A partial send counts as a failure too.
    if (::send(m_socket, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("the game server's control connection is gone");
}

std::string ControlConnection::readLine(std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        // One receive can bring several lines: from "a\nb\nc" two calls return "a" and "b", and
        // "c" waits for its line end. Buffered lines are returned even after the deadline.
        const size_t end = m_buffer.find('\n');
        if (end != std::string::npos) {
            std::string line = m_buffer.substr(0, end);
            m_buffer.erase(0, end + 1);
            return line;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd reader{m_socket, POLLIN, 0};
        char buffer[4096];
        // Past the deadline the wait is 0, which still picks up bytes that have already arrived.
        const int ready = poll(&reader, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
        const ssize_t n = ready > 0 ? recv(m_socket, buffer, sizeof buffer, 0) : 0;
        if (n <= 0)
            throw std::runtime_error(ready > 0 ? "the game server closed its control connection"
                                               : "no line from the game server in time");
        m_buffer.append(buffer, static_cast<size_t>(n));
    }
}

std::string ControlConnection::expectLine(std::string_view prefix, std::chrono::milliseconds timeout)
{
    // One deadline covers all lines, so a stream of unwanted ones cannot prolong the wait.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        std::string line = readLine(deadline);
        if (line.starts_with(prefix)) return line;
    }
}
