/*
 * Drives one WebSocket client connection as a chain of asio callbacks. start() leads through
 * onResolve, onConnect, onHandshake, onRequestSent and onHeadRead to onOpen, after which onRead
 * repeats and feeds m_buffer to takeFrames. Outgoing frames pass through m_writeQueue, with one
 * write in flight at a time. m_closed is the shared stop sign that handlers completing later check
 * before they go on. An ending goes either through close(), which tries to say goodbye to the
 * peer, or through onError or onTimeout, which drop the socket at once.
 */
#include "framework/http/websocketsession.h"

#include "framework/core/logger.h"
#include "framework/http/httptls.h"
#include "framework/http/responsehead.h"
#include "framework/http/websocketframe.h"
#include "framework/http/websocketupgrade.h"

#include <asio/connect.hpp>
#include <asio/write.hpp>
#include <fmt/format.h>

namespace {

// An upgrade answer is a few lines; a peer that sends more is not a WebSocket server.
constexpr size_t kMaxHeadBytes = 64 * 1024;

constexpr uint8_t kClose = 0x8;
constexpr uint8_t kPing = 0x9;
constexpr uint8_t kBinary = 0x2;

bool isEndOfStream(const std::error_code& error)
{
    // A TLS peer that closes the socket without its closing message shows up as stream_truncated;
    // it counts as an end like eof, not as a failure.
    return error == asio::error::eof || error == asio::ssl::error::stream_truncated;
}

bool isQuietShutdownError(const std::error_code& error)
{
    return !error || isEndOfStream(error) || error == asio::error::not_connected ||
           error == asio::error::operation_aborted;
}

} // namespace

// Members are initialized in the order the class declares them: m_urlParts reads m_url, not the
// moved-from parameter, and m_transport needs m_urlParts. Reordering the declarations would break
// this.
WebsocketSession::WebsocketSession(asio::io_context& context, std::string url, WebsocketSessionSettings settings,
                                   HttpResultPtr result, Callback callback)
    : m_url(std::move(url)), m_settings(std::move(settings)), m_result(std::move(result)),
      m_callback(std::move(callback)), m_urlParts(parseUrl(m_url)), m_resolver(context), m_timer(context),
      m_transport(context, m_urlParts.secure())
{}

void WebsocketSession::start()
{
    // Kept because onOpen checks the server's accept value against it. shared_from_this below
    // requires that a shared_ptr already owns the session, so this cannot run from the
    // constructor.
    m_key = newWebsocketKey();
    m_request = websocketUpgradeRequest(m_urlParts, m_key);
    m_resolver.async_resolve(m_urlParts.host, m_urlParts.port,
                             [self = shared_from_this()](const std::error_code& error, const auto& endpoints) {
                                 self->onResolve(error, endpoints);
                             });
}

void WebsocketSession::onResolve(const std::error_code& error, const asio::ip::tcp::resolver::results_type& endpoints)
{
    if (m_closed) return;
    if (error) {
        onError("WebsocketSession unable to resolve " + m_url + ": " + error.message());
        return;
    }
    // The window covers the connection too: an address that never answers must not hold the session forever.
    armTimeout();
    asio::async_connect(tcpSocket(), endpoints,
                        [self = shared_from_this()](const std::error_code& e, const auto&) { self->onConnect(e); });
}

void WebsocketSession::onConnect(const std::error_code& error)
{
    if (m_closed) return;
    if (error) {
        // The last address's failure: none of them accepted the connection.
        onError("WebsocketSession unable to resolve " + m_url + ": " + error.message());
        return;
    }
    if (!m_transport.tls()) {
        onHandshake({});
        return;
    }
    if (const auto reason = prepareTlsClient(*m_transport.tls(), m_urlParts.host)) {
        onError("WebsocketSession unable to handshake " + m_url + ": " + *reason);
        return;
    }
    m_transport.tls()->async_handshake(asio::ssl::stream_base::client,
                                       [self = shared_from_this()](const std::error_code& e) { self->onHandshake(e); });
}

void WebsocketSession::onHandshake(const std::error_code& error)
{
    if (m_closed) return;
    if (error) {
        onError("WebsocketSession unable to handshake " + m_url + ": " + error.message());
        return;
    }
    // asio::buffer only points at m_request, which is why the request is a member and must stay
    // unchanged until the write completes.
    m_transport.onStream([this](auto& stream) {
        asio::async_write(stream, asio::buffer(m_request),
                          [self = shared_from_this()](const std::error_code& e, size_t) { self->onRequestSent(e); });
    });
}

void WebsocketSession::onRequestSent(const std::error_code& error)
{
    if (m_closed) return;
    if (error) {
        onError("WebsocketSession error on sending request " + m_url + ": " + error.message());
        return;
    }
    readSome(&WebsocketSession::onHeadRead);
}

void WebsocketSession::readSome(void (WebsocketSession::*handler)(const std::error_code&, size_t))
{
    // The generic lambda serves whichever stream type the transport hands over. m_chunk is shared
    // by the reads, so a new one may start only after the previous handler has taken its bytes.
    m_transport.onStream([this, handler](auto& stream) {
        stream.async_read_some(
            asio::buffer(m_chunk),
            [self = shared_from_this(), handler](const std::error_code& e, size_t n) { ((*self).*handler)(e, n); });
    });
}

void WebsocketSession::onHeadRead(const std::error_code& error, size_t bytes)
{
    if (m_closed) return;
    const size_t searched = m_buffer.size();
    m_buffer.append(m_chunk.data(), bytes);
    if (const auto end = responseHeadEnd(m_buffer, searched)) {
        onOpen(*end);
        return;
    }
    if (error) {
        onError("WebsocketSession error receiving header " + m_url + ": " + error.message());
        return;
    }
    // Checked only while the head is incomplete; frames that arrive behind a complete head do not
    // count against the limit.
    if (m_buffer.size() > kMaxHeadBytes) {
        onError(fmt::format("WebsocketSession upgrade answer larger than {} bytes", kMaxHeadBytes));
        return;
    }
    readSome(&WebsocketSession::onHeadRead);
}

void WebsocketSession::onOpen(size_t headSize)
{
    if (const auto refusal = websocketUpgradeRefusal(std::string_view(m_buffer).substr(0, headSize), m_key)) {
        onError("WebsocketSession handshake refused by " + m_url + ": " + *refusal);
        return;
    }
    // What follows the head came with it: the first frames.
    m_buffer.erase(0, headSize);
    // Set before the callback and the loop: send() puts messages back into m_pendingMessages while
    // m_opened is false, and the loop would never drain it.
    m_opened = true;
    // Ends the window that onResolve started, which spanned connecting, TLS and the upgrade
    // answer.
    cancelTimeout();
    m_callback(WebsocketCallbackType::Open, "code::websocket_open");
    while (!m_pendingMessages.empty() && !m_closed) {
        const PendingMessage message = std::move(m_pendingMessages.front());
        m_pendingMessages.pop_front();
        send(message.text, message.firstByte);
    }
    // Frames already in the buffer are taken before reading, since the server may send nothing
    // more for a while.
    if (!takeFrames()) return;
    readSome(&WebsocketSession::onRead);
}

void WebsocketSession::onRead(const std::error_code& error, size_t bytes)
{
    if (m_closed) return;
    m_buffer.append(m_chunk.data(), bytes);
    // Received frames are handled before the error is judged, so a close frame with its reason
    // wins over the bare end of the stream.
    if (!takeFrames()) return;
    if (isEndOfStream(error)) {
        reportClose("");
        return;
    }
    if (error) {
        onError("WebsocketSession unable to on_read " + m_url + ": " + error.message());
        return;
    }
    readSome(&WebsocketSession::onRead);
}

bool WebsocketSession::takeFrames()
{
    size_t taken = 0;
    for (;;) {
        // Reads at an offset instead of erasing after each frame: with frames of 7 and 4 bytes and
        // 2 bytes of a third, taken ends at 11 and one erase leaves the 2.
        ServerFrame frame = decodeServerFrame(std::string_view(m_buffer).substr(taken), m_settings.maxFrameBytes);
        if (frame.status == ServerFrame::Status::Incomplete) break;
        if (frame.status == ServerFrame::Status::TooLarge) {
            onError(fmt::format("WebsocketSession frame larger than {} bytes", m_settings.maxFrameBytes));
            return false;
        }
        taken += frame.size;
        if (frame.opcode == kClose) {
            // The status code's two bytes come before the reason.
            reportClose(frame.payload.size() > 2 ? frame.payload.substr(2) : "");
            return false;
        }
        // The pong's first byte is 0x8A, the final bit plus opcode 0xA, and it returns the ping's
        // payload. A received pong matches neither branch and is dropped.
        if (frame.opcode == kPing)
            send(frame.payload, 0x80 | 0xA);
        else if (frame.opcode <= kBinary && !frame.payload.empty())
            m_callback(WebsocketCallbackType::Message, frame.payload);
        // The callback may have called close(), or send() may have failed; later frames must not
        // be reported then.
        if (m_closed) return false;
    }
    m_buffer.erase(0, taken);
    return true;
}

void WebsocketSession::send(const std::string& text, uint8_t firstByte)
{
    if (m_closed) return;
    if (!m_opened) {
        m_pendingMessages.push_back({text, firstByte});
        return;
    }
    if (!tcpSocket().is_open()) {
        onError("WebsocketSession attempted to send on closed socket " + m_url);
        return;
    }
    queueFrame(encodeClientFrame(text, firstByte, randomWebsocketMask()));
}

void WebsocketSession::queueFrame(std::string frame)
{
    m_writeQueue.push_back(std::move(frame));
    // A size of 1 means the queue was empty and no write is running; otherwise onWrite starts the
    // next one. Two overlapping async_write calls could mix their bytes on the stream.
    if (m_writeQueue.size() == 1) writeFront();
}

void WebsocketSession::writeFront()
{
    m_transport.onStream([this](auto& stream) {
        asio::async_write(stream, asio::buffer(m_writeQueue.front()),
                          [self = shared_from_this()](const std::error_code& e, size_t) { self->onWrite(e); });
    });
}

void WebsocketSession::onWrite(const std::error_code& error)
{
    if (error) {
        if (!m_closed) {
            onError("WebsocketSession unable to on_write " + m_url + ": " + error.message());
            return;
        }
        // The peer went away before the close frame was out: nothing is left to say goodbye on.
        cancelTimeout();
        std::error_code ignored;
        tcpSocket().close(ignored);
        return;
    }
    // While closing, the timer is left alone: it holds the window that close() armed.
    if (!m_closed) {
        if (m_settings.timeoutOnReadWrite)
            armTimeout();
        else
            cancelTimeout();
    }
    // Only now may the front go, as the finished write was reading from it.
    m_writeQueue.pop_front();
    if (!m_writeQueue.empty())
        writeFront();
    else if (m_shutDownAfterWrites)
        shutDown();
}

void WebsocketSession::close()
{
    if (m_closed) return;
    // Set first, so pending handlers return without a report. Frames already in m_writeQueue still
    // go out ahead of the close frame; messages still waiting for the opening are dropped.
    m_closed = true;
    m_pendingMessages.clear();
    m_resolver.cancel();
    // Bounds the closing as well: a peer that stops reading cannot keep the connection.
    armTimeout();
    if (m_opened && tcpSocket().is_open()) {
        m_shutDownAfterWrites = true;
        queueFrame(encodeClientFrame({}, 0x80 | kClose, randomWebsocketMask()));
        return;
    }
    shutDown();
}

void WebsocketSession::shutDown()
{
    if (m_shutDown) return;
    m_shutDown = true;
    std::error_code error;
    if (!tcpSocket().is_open()) {
        cancelTimeout();
        return;
    }
    // m_opened implies that the TLS handshake has finished; before that, only the TCP socket is
    // shut down.
    if (m_transport.tls() && m_opened) {
        // TLS says goodbye first, on the open socket, so that its closing message reaches the peer. The pending
        // read goes first: with it, the goodbye would wait for an answer that the read takes away.
        tcpSocket().cancel(error);
        m_transport.tls()->async_shutdown(
            [self = shared_from_this()](const std::error_code& e) { self->onShutDown(e); });
        return;
    }
    tcpSocket().shutdown(HttpTransport::Socket::shutdown_both, error);
    onShutDown(error);
}

void WebsocketSession::onShutDown(const std::error_code& error)
{
    // The script was already told the session ended, and a peer that ended it first may be gone before the
    // goodbye: what that met is only worth a debug line.
    if (!isQuietShutdownError(error)) g_logger.debug("shutdown {}: {}", m_url, error.message());
    cancelTimeout();
    std::error_code ignored;
    tcpSocket().close(ignored);
}

void WebsocketSession::reportClose(const std::string& reason)
{
    if (m_closed) return;
    m_callback(WebsocketCallbackType::Close, reason);
    close();
}

void WebsocketSession::onError(const std::string& text)
{
    if (m_closed) return;
    g_logger.error("WebsocketSession error {}", text);
    // Set before the callback, so a send() or close() from inside it does nothing and no second
    // report can follow.
    m_closed = true;
    m_callback(WebsocketCallbackType::Error, "close_code::error " + text);
    // A failed connection is not used again.
    std::error_code ignored;
    m_resolver.cancel();
    cancelTimeout();
    tcpSocket().close(ignored);
}

void WebsocketSession::armTimeout()
{
    m_timer.arm(m_settings.timeout, [self = shared_from_this()] { self->onTimeout(); });
}

void WebsocketSession::cancelTimeout()
{
    m_timer.cancel();
}

void WebsocketSession::onTimeout()
{
    std::error_code ignored;
    if (m_closed) {
        // The closing took its whole window.
        tcpSocket().close(ignored);
        return;
    }
    // Milliseconds become seconds: 1500 prints as 1.5 and 30000 as 30.
    const std::string text =
        fmt::format("WebsocketSession timeout after {:g} seconds on {}", m_settings.timeout.count() / 1000.0, m_url);
    g_logger.error("WebsocketSession ontimeout {}", text);
    m_closed = true;
    m_callback(WebsocketCallbackType::Error, "close_code::ontimeout " + text);
    m_resolver.cancel();
    tcpSocket().close(ignored);
}
