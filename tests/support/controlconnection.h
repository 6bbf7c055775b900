#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

// The test's end of the game server's control connection (tests/support/gameserver/server/control.py): one
// command or report per line.
class ControlConnection
{
public:
    ControlConnection() = default;
    // Throws std::runtime_error when nothing listens on the port.
    explicit ControlConnection(uint16_t port);
    ~ControlConnection();
    ControlConnection(ControlConnection&& other) noexcept;
    ControlConnection& operator=(ControlConnection&& other) noexcept;
    ControlConnection(const ControlConnection&) = delete;
    ControlConnection& operator=(const ControlConnection&) = delete;

    // Throws std::runtime_error once the server has closed the connection.
    void command(std::string_view line);
    // The next line that starts with `prefix` (earlier lines are skipped); throws std::runtime_error after
    // `timeout` or when the server closes the connection.
    std::string expectLine(std::string_view prefix, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Hanging up ends the server's work for the test.
    void close();

private:
    std::string readLine(std::chrono::steady_clock::time_point deadline);

    int m_socket{-1};
    std::string m_buffer;
};
