#pragma once

#include "support/testpki.h"

#include <array>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/ssl/context.hpp>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// How the server answers the upgrade.
struct WebsocketServerOptions
{
    std::string status = "101 Switching Protocols";
    bool wrongAccept = false;
    std::string withAnswer; // bytes written in the same write as the answer, after its blank line
};

// A minimal RFC 6455 peer on 127.0.0.1, plain or TLS, written from the RFC rather than from the client: it reads
// the upgrade request, answers it (or answers it wrongly, as a knob asks), then plays the same script on every
// connection. After the script it keeps reading the client's frames until the client goes away.
class WebsocketServer
{
public:
    struct Step
    {
        enum class Kind
        {
            Send,    // bytes in one write (several frames arrive in one read)
            Pause,   // a pause between two writes splits what they carry over two reads
            Receive, // waits for that many more frames of the client
            End      // the end of the stream, without a close frame
        } kind;
        std::string bytes;
        std::chrono::milliseconds pause{0};
        size_t frames = 0;
    };
    static Step send(std::string bytes) { return {Step::Kind::Send, std::move(bytes), {}, 0}; }
    static Step pause(std::chrono::milliseconds time) { return {Step::Kind::Pause, {}, time, 0}; }
    static Step receive(size_t frames) { return {Step::Kind::Receive, {}, {}, frames}; }
    // Sends nothing more; the client's frames are still read (and a closing client still answered) until it
    // goes away. What the end of every script does, named for the tests that rely on it.
    static Step silence() { return pause(std::chrono::milliseconds(0)); }
    static Step end() { return {Step::Kind::End, {}, {}, 0}; }

    enum class Transport
    {
        Plain,
        Tls
    };
    using Options = WebsocketServerOptions;

    struct ClientFrame
    {
        uint8_t firstByte = 0;
        bool masked = false;
        std::array<uint8_t, 4> key{};
        std::string payload;    // unmasked
        uint8_t lengthByte = 0; // the second byte without the mask bit: the length or 126 or 127
    };

    WebsocketServer(Transport transport, std::vector<Step> script, Options options = {});
    ~WebsocketServer();
    WebsocketServer(const WebsocketServer&) = delete;
    WebsocketServer& operator=(const WebsocketServer&) = delete;

    uint16_t port() const { return m_port; }
    // "ws://127.0.0.1:port" + path, or wss for TLS.
    std::string url(const std::string& path = "/") const;
    // The upgrade requests read so far, head only.
    std::vector<std::string> requests() const;
    // The client's frames read so far, in order.
    std::vector<ClientFrame> frames() const;
    // How each client that the server read to its end went: "end of stream" for a clean end (over TLS, with
    // TLS's closing message), "truncated" for a TLS connection closed under it, else the error's text.
    std::vector<std::string> endings() const;
    // Waits until that many frames have arrived (false after the bound).
    bool waitForFrames(size_t count, std::chrono::milliseconds bound = std::chrono::seconds(20)) const;
    // Waits until that many connections have ended (false after the bound).
    bool waitForConnectionsEnded(size_t count, std::chrono::milliseconds bound = std::chrono::seconds(20)) const;

private:
    void serve();
    template <typename Stream> void converse(Stream& stream);
    // One client frame off the front of the buffer, reading more as needed; false with the reason at the end.
    template <typename Stream> bool readFrame(Stream& stream, std::string& buffer, std::error_code& ending);
    // False when the server is being destroyed.
    bool wait(std::chrono::milliseconds time);

    Transport m_transport;
    std::vector<Step> m_script;
    Options m_options;
    asio::io_context m_context;
    std::optional<asio::ssl::context> m_tls;
    asio::ip::tcp::acceptor m_acceptor;
    uint16_t m_port = 0;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_stopping = false;
    int m_connectionFd = -1;
    size_t m_connectionsEnded = 0;
    std::vector<std::string> m_requests;
    std::vector<ClientFrame> m_frames;
    std::vector<std::string> m_endings;
    std::thread m_thread;
};

// A frame as a server writes it: the first byte (FIN and opcode) as given, the length in its shortest form, and
// the payload, masked with the key when one is given (which a server must not do, for the client's tolerance).
std::string serverFrame(uint8_t firstByte, std::string_view payload,
                        std::optional<std::array<uint8_t, 4>> mask = std::nullopt);
