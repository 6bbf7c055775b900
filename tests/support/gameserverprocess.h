#pragma once

#include "support/controlconnection.h"
#include "support/tempdir.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// The tests' own game server (tests/support/gameserver) run as a child process for one test: it gets a fresh
// RSA key, prints its ports, takes messages to inject and reports the client's over its control connection,
// and is stopped by its process id. When the test has failed, its packet log is copied into the test's output.
class GameServerProcess
{
public:
    struct Options
    {
        std::string profile; // "client version:protocol version:feature,feature,..."
        std::string world{"demo"};
        std::string scenario;    // empty: the plain world
        std::string compression; // empty, "whole" or "stream"
        bool httpLogin{false};
        int timeLimitSeconds{60};
    };

    // Throws std::runtime_error with the server's own words when it does not print its ports in time.
    explicit GameServerProcess(Options options);
    ~GameServerProcess();
    GameServerProcess(const GameServerProcess&) = delete;
    GameServerProcess& operator=(const GameServerProcess&) = delete;

    // "game", "control", and with the login service "https", "http", "https-wrong-host", "https-expired".
    uint16_t port(const std::string& name) const;
    // The public half of the server's RSA key, as `g_crypt.rsaSetPublicKey` takes it: decimal text.
    const std::string& rsaModulus() const { return m_modulus; }
    const std::string& rsaExponent() const { return m_exponent; }
    // Where the login service wrote "ca.pem".
    std::filesystem::path pkiDir() const { return m_dir / "pki"; }

    // Over the control connection: one framed message, bytes as they are, the end of the game connection.
    void send(std::string_view payload);
    void sendRaw(std::string_view bytes);
    void closeClient();
    void resetClient();
    // The next control line that starts with `prefix` (earlier lines are skipped); throws std::runtime_error
    // after `timeout`.
    std::string expectLine(std::string_view prefix, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // The payload of the next frame from the client whose first message has this opcode.
    std::string expectClientMessage(uint8_t opcode, std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // SIGTERM to the server's process id; returns its exit status (-1 when a signal ended it).
    int stop();
    std::string packetLog() const;

private:
    TempDir m_dir;
    int m_pid{-1};
    ControlConnection m_control;
    int m_output{-1}; // the server's standard output and error
    std::map<std::string, uint16_t> m_ports;
    std::string m_modulus;
    std::string m_exponent;
};
