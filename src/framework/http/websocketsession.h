#pragma once

#include "framework/http/httpresult.h"
#include "framework/http/httptimer.h"
#include "framework/http/httptransport.h"
#include "framework/http/urlparts.h"

#include <array>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

// What a WebSocket session reports to its owner; the values are the scripts'.
enum class WebsocketCallbackType
{
    Open = 0,
    Message = 1,
    Error = 2,
    Close = 3
};

struct WebsocketSessionSettings
{
    static constexpr uint64_t kDefaultMaxFrameBytes = uint64_t{16} << 20;

    std::string userAgent; // kept for the owner; the upgrade request does not carry it
    std::chrono::milliseconds timeout = std::chrono::seconds(30);
    bool timeoutOnReadWrite = false; // every completed write starts a new window, else it ends the window
    uint64_t maxFrameBytes = kDefaultMaxFrameBytes; // the largest payload a server frame may announce
};

// One client WebSocket connection on an I/O context: resolve, connect, TLS for https and wss, the upgrade,
// then masked frames out and server frames in. Every step runs on the context's thread, and each pending step
// holds the session alive. Reports come in the order they happen: Open once, a Message per non-empty data frame,
// and at most one Error or Close, after which the session is closed and reports nothing more.
class WebsocketSession : public std::enable_shared_from_this<WebsocketSession>
{
public:
    using Callback = std::function<void(WebsocketCallbackType, const std::string&)>;

    // Throws when the TLS context of a secure URL cannot be made or loaded with the trusted certificates.
    WebsocketSession(asio::io_context& context, std::string url, WebsocketSessionSettings settings,
                     HttpResultPtr result, Callback callback);

    void start();
    // Writes one frame with that first byte (0 for a final text frame); before the connection is open the
    // message waits and goes out in order once it is.
    void send(const std::string& text, uint8_t firstByte = 0);
    // Sends a close frame when open, then shuts the connection down. Idempotent.
    void close();

private:
    struct PendingMessage
    {
        std::string text;
        uint8_t firstByte;
    };

    HttpTransport::Socket& tcpSocket() { return m_transport.tcpSocket(); }

    void onResolve(const std::error_code& error, const asio::ip::tcp::resolver::results_type& endpoints);
    void onConnect(const std::error_code& error);
    void onHandshake(const std::error_code& error);
    void onRequestSent(const std::error_code& error);
    void readSome(void (WebsocketSession::*handler)(const std::error_code&, size_t));
    void onHeadRead(const std::error_code& error, size_t bytes);
    void onOpen(size_t headSize);
    void onRead(const std::error_code& error, size_t bytes);
    // Takes every complete frame that has arrived; false once the session closed on one of them.
    bool takeFrames();
    void queueFrame(std::string frame);
    void writeFront();
    void onWrite(const std::error_code& error);

    void armTimeout();
    void cancelTimeout();
    void onTimeout();
    void onError(const std::string& text);
    void reportClose(const std::string& reason);
    void shutDown();
    void onShutDown(const std::error_code& error);

    std::string m_url;
    WebsocketSessionSettings m_settings;
    HttpResultPtr m_result;
    Callback m_callback;
    UrlParts m_urlParts;
    asio::ip::tcp::resolver m_resolver;
    HttpTimer m_timer;
    HttpTransport m_transport;
    std::string m_key;
    std::string m_request;
    std::string m_buffer; // the upgrade answer until its head is complete, then the frames not yet taken
    std::array<char, 64 * 1024> m_chunk{};
    std::deque<PendingMessage> m_pendingMessages;
    std::deque<std::string> m_writeQueue; // the front frame is being written
    bool m_opened = false;
    bool m_closed = false;
    bool m_shutDownAfterWrites = false; // the close frame is queued: the connection ends once it is out
    bool m_shutDown = false;
};
