#pragma once

#include "support/testpki.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/ssl/context.hpp>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A raw HTTP peer on 127.0.0.1, plain or TLS, for the client's reading rules: it reads each request (head and
// Content-Length body), records its bytes, then plays the same script on every connection: chunks of bytes,
// pauses, a close, or a stall that lasts until the server is destroyed. The connection closes after the script.
class ScriptedHttpServer
{
public:
    struct Step
    {
        enum class Kind
        {
            Send,
            Pause,
            Stall,
            Close
        } kind;
        std::string bytes;
        std::chrono::milliseconds pause{0};
    };
    static Step send(std::string bytes) { return {Step::Kind::Send, std::move(bytes), {}}; }
    static Step pause(std::chrono::milliseconds time) { return {Step::Kind::Pause, {}, time}; }
    static Step stall() { return {Step::Kind::Stall, {}, {}}; }
    static Step close() { return {Step::Kind::Close, {}, {}}; }

    enum class Transport
    {
        Plain,
        Tls
    };

    // TLS presents the given leaf of the test PKI.
    explicit ScriptedHttpServer(Transport transport, std::vector<Step> script,
                                const TestPki::Leaf& leaf = TestPki::instance().loopback());
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    uint16_t port() const { return m_port; }
    // "http://127.0.0.1:port" + path, or https for TLS.
    std::string url(const std::string& path = "/") const;
    // The bytes of every request read so far, in order.
    std::vector<std::string> requests() const;

private:
    void serve();
    template <typename Stream> void converse(Stream& stream);
    bool wait(std::optional<std::chrono::milliseconds> time);

    Transport m_transport;
    std::vector<Step> m_script;
    asio::io_context m_context;
    std::optional<asio::ssl::context> m_tls;
    asio::ip::tcp::acceptor m_acceptor;
    uint16_t m_port = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stopping = false;
    int m_connectionFd = -1;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

// An HTTP response head with the status line and the given head lines, each ending in CR LF, and the empty line.
std::string httpHead(const std::string& statusLine, const std::vector<std::string>& lines = {});
