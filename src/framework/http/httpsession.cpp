/*
 * Drives one request as a chain of asynchronous steps in which a completed step starts the next,
 * from start through onBodyRead. The steps share m_buffer, which gathers the answer, and m_result,
 * which the callback receives. Success leaves through onResponseReceived and errors through fail;
 * both end in finish, where m_reported makes the final report happen once. Handlers test that flag
 * first, because operations cancelled by fail still complete later. The session must be owned by a
 * shared_ptr before start is called, since the pending handlers hold it through shared_from_this.
 */
#include "framework/http/httpsession.h"

#include "framework/core/logger.h"
#include "framework/http/httptls.h"
#include "framework/http/responsehead.h"
#include "framework/stdext/time.h"

#include <algorithm>
#include <asio/connect.hpp>
#include <asio/write.hpp>
#include <fmt/format.h>

namespace {

// Milliseconds, the unit of stdext::millis(); the shortest gap between two progress reports.
constexpr int64_t kReportInterval = 100;

bool isEndOfStream(const std::error_code& error)
{
    // A peer that drops the connection without the TLS closing message gives stream_truncated
    // instead of eof; both count as the end of the answer.
    return error == asio::error::eof || error == asio::ssl::error::stream_truncated;
}

// The three digits after "HTTP/x.y " on the status line, or 0.
int32_t statusOf(std::string_view head)
{
    const std::string_view line = head.substr(0, head.find("\r\n"));
    const size_t space = line.find(' ');
    // The length test guarantees three characters after the space. "HTTP/1.1 200 OK" has its space
    // at 8 and needs 12 characters; the loop then builds 2, 20, 200.
    if (!line.starts_with("HTTP/") || space == std::string_view::npos || line.size() < space + 4) return 0;
    int32_t status = 0;
    for (const char digit : line.substr(space + 1, 3)) {
        if (digit < '0' || digit > '9') return 0;
        status = status * 10 + (digit - '0');
    }
    return status;
}

} // namespace

asio::ip::tcp::endpoint preferredEndpoint(const asio::ip::tcp::resolver::results_type& results)
{
    // For an IPv6 entry followed by an IPv4 one this picks the second. The fallback dereferences
    // begin(), so the results must not be empty; a successful resolve delivers at least one entry.
    const auto ipv4 = std::find_if(results.begin(), results.end(),
                                   [](const auto& entry) { return entry.endpoint().address().is_v4(); });
    return ipv4 != results.end() ? ipv4->endpoint() : results.begin()->endpoint();
}

// Members are initialised in the order the class declares them, not in the order of this list.
// m_url has to stay declared before m_urlParts, which is parsed from it, and m_urlParts before
// m_transport, which asks it for secure().
HttpSession::HttpSession(asio::io_context& context, std::string url, HttpSessionSettings settings, HttpResultPtr result,
                         Callback callback)
    : m_url(std::move(url)), m_settings(std::move(settings)), m_result(std::move(result)),
      m_callback(std::move(callback)), m_urlParts(parseUrl(m_url)), m_resolver(context), m_timer(context),
      m_transport(context, m_urlParts.secure()), m_nextReportAt(stdext::millis())
{}

void HttpSession::start()
{
    const HttpRequestOptions request{m_settings.userAgent, m_settings.customHeaders, m_settings.isJson,
                                     m_result->postData};
    // The URL is left out of this text: it is what holds the line break.
    if (const auto reason = unsafeRequestReason(m_url, request)) {
        fail("HttpSession refused the request: " + *reason);
        return;
    }
    // A window that has ended before the request began fails it at once, before any byte could arrive.
    if (m_settings.timeout.count() < 0) {
        onTimeout();
        return;
    }
    // This window covers both the resolve and the connect, as onResolve does not arm it again. The
    // handshake, the write and the wait for the answer each get a fresh one.
    armTimeout();
    m_request = httpRequestText(m_urlParts, request);
    m_resolver.async_resolve(m_urlParts.host, m_urlParts.port,
                             [self = shared_from_this()](const std::error_code& error, const auto& results) {
                                 self->onResolve(error, results);
                             });
}

void HttpSession::onResolve(const std::error_code& error, const asio::ip::tcp::resolver::results_type& results)
{
    if (m_reported) return;
    if (error) {
        fail("HttpSession unable to resolve " + m_url + ": " + error.message());
        return;
    }
    g_logger.debug("Attempting connection to: {}:{}", m_urlParts.host, m_urlParts.port);
    // The endpoint is chosen once and no other address from the results is tried after it.
    tcpSocket().async_connect(preferredEndpoint(results),
                              [self = shared_from_this()](const std::error_code& e) { self->onConnect(e); });
}

void HttpSession::onConnect(const std::error_code& error)
{
    if (m_reported) return;
    if (error) {
        g_logger.error("TCP connection failed: {}", error.message());
        fail("HttpSession unable to connect " + m_url + ": " + error.message());
        return;
    }
    g_logger.debug("TCP connection established to: {}:{}", m_urlParts.host, m_urlParts.port);
    if (!m_transport.tls()) {
        g_logger.debug("HTTP connection (non-SSL), proceeding with request");
        writeRequest();
        return;
    }
    startHandshake();
}

void HttpSession::startHandshake()
{
    g_logger.debug("Starting SSL handshake...");
    // Verification and the SNI name must be set on the stream before the handshake begins, because
    // the handshake uses them.
    if (const auto reason = prepareTlsClient(*m_transport.tls(), m_urlParts.host)) {
        g_logger.error("Failed to set SNI hostname: {}", *reason);
        fail("HttpSession on SSL_set_tlsext_host_name unable to handshake " + m_url + ": " + *reason);
        return;
    }
    g_logger.debug("SNI hostname set to: {}", m_urlParts.host);
    m_transport.tls()->async_handshake(
        asio::ssl::stream_base::client, [self = shared_from_this()](const std::error_code& e) {
            if (self->m_reported) return;
            if (e) {
                g_logger.error("SSL handshake failed: {} (category: {})", e.message(), e.category().name());
                self->fail("HttpSession unable to handshake " + self->m_url + ": " + e.message());
                return;
            }
            g_logger.debug("SSL handshake completed successfully");
            self->writeRequest();
        });
    armTimeout();
}

void HttpSession::writeRequest()
{
    // The head may carry credentials in custom headers and the body is the script's: sizes only.
    g_logger.debug("Sending HTTP request to: {}:{} ({} bytes)", m_urlParts.host, m_urlParts.port, m_request.size());
    // The outer lambda runs inside this call, so a plain this is enough there; the completion
    // handler runs later and needs self. asio::buffer does not copy, which is why the request text
    // is a member that lives until the write completes.
    m_transport.onStream([this](auto& stream) {
        asio::async_write(stream, asio::buffer(m_request),
                          [self = shared_from_this()](const std::error_code& e, size_t) { self->onRequestSent(e); });
    });
    armTimeout();
}

void HttpSession::onRequestSent(const std::error_code& error)
{
    if (m_reported) return;
    if (error) {
        g_logger.error("Failed to send HTTP request: {}", error.message());
        fail("HttpSession error on sending request " + m_url + ": " + error.message());
        return;
    }
    g_logger.debug("HTTP request sent successfully, waiting for response...");
    // From here one window spans the whole head and the wait for the first body bytes: onHeadRead
    // does not restart it, so a head that trickles in cannot extend it.
    readSome(&HttpSession::onHeadRead);
    armTimeout();
}

void HttpSession::readSome(ReadHandler handler)
{
    // m_chunk is the single target of all reads, so a handler must copy its bytes out before it
    // calls readSome again.
    m_transport.onStream([this, handler](auto& stream) {
        stream.async_read_some(
            asio::buffer(m_chunk),
            [self = shared_from_this(), handler](const std::error_code& e, size_t n) { ((*self).*handler)(e, n); });
    });
}

void HttpSession::onHeadRead(const std::error_code& error, size_t bytes)
{
    if (m_reported) return;
    // The size before the append tells responseHeadEnd where the new bytes begin.
    const size_t searched = m_buffer.size();
    m_buffer.append(m_chunk.data(), bytes);
    // The head is looked for before the error is examined, so bytes that arrive together with an
    // error can still complete it.
    if (const auto end = responseHeadEnd(m_buffer, searched)) {
        onHead(*end);
        return;
    }
    if (error) {
        if (m_transport.tls()) g_logger.error("Failed to read HTTP headers: {}", error.message());
        fail("HttpSession error receiving header " + m_url + ": " + error.message());
        return;
    }
    if (tooLarge()) return;
    readSome(&HttpSession::onHeadRead);
}

void HttpSession::onHead(size_t headSize)
{
    // The head is copied out and cut from the buffer, which from now on holds body bytes only,
    // including those that arrived in the same read as the head.
    const std::string head = m_buffer.substr(0, headSize);
    m_buffer.erase(0, headSize);
    m_result->status = statusOf(head);
    const std::optional<int32_t> length = contentLengthOf(head);
    if (m_transport.tls()) {
        g_logger.debug("HTTP headers received ({} bytes)", headSize);
        if (length) {
            m_result->size = *length;
            g_logger.debug("Content-Length: {}", *length);
        } else {
            if (!announcesChunkedBody(head))
                g_logger.warning("No Content-Length or Transfer-Encoding found in headers");
            else
                g_logger.debug("Server using chunked transfer encoding");
            m_result->size = 0;
        }
    } else if (length) {
        // Over plain TCP the bytes that came with the head are not counted again as they are read.
        m_result->size = static_cast<int32_t>(*length - static_cast<int64_t>(m_buffer.size()));
    } else if (m_settings.checkContentLength) {
        fail("HttpSession error receiving header " + m_url + ": Content-Length not found");
        return;
    }
    if (tooLarge()) return;
    readSome(&HttpSession::onBodyRead);
}

void HttpSession::onBodyRead(const std::error_code& error, size_t bytes)
{
    if (m_reported) return;
    // Only an empty read ends the body, whatever length the head announced. Bytes that come with
    // an error are kept first, and the error is left to the next read.
    if (bytes == 0) {
        if (error && !isEndOfStream(error)) {
            fail("HttpSession unable to on_read " + m_url + ": " + error.message());
            return;
        }
        onResponseReceived();
        return;
    }
    m_buffer.append(m_chunk.data(), bytes);
    if (tooLarge()) return;
    m_received += static_cast<int64_t>(bytes);
    m_receivedSinceReport += static_cast<int64_t>(bytes);
    reportProgress();
    if (m_settings.timeoutOnReadWrite)
        armTimeout();
    else
        cancelTimeout();
    readSome(&HttpSession::onBodyRead);
}

void HttpSession::reportProgress()
{
    // The previous report was at m_nextReportAt - kReportInterval, so the divisor is the time
    // since then, in milliseconds. With the next report due at 1100 and now at 1150 it is 150, and
    // 300000 bytes give a speed of 2000 bytes per millisecond. The early return keeps the divisor
    // above 100, so it cannot be zero.
    const int64_t now = stdext::millis();
    if (now <= m_nextReportAt) return;
    m_result->speed = static_cast<int32_t>(m_receivedSinceReport / (now + kReportInterval - m_nextReportAt));
    // A known size gives a percentage: 5000 of 20000 bytes is 25. Without one the figure is the
    // KiB received, and either way it stops at 100.
    const int64_t progress = m_result->size > 0 ? m_received * 100 / m_result->size : m_received / 1024;
    m_result->progress = static_cast<int32_t>(std::min<int64_t>(progress, 100));
    m_nextReportAt = now + kReportInterval;
    m_receivedSinceReport = 0;
    m_callback(m_result);
}

void HttpSession::onResponseReceived()
{
    cancelTimeout();
    // The body has to be in the result before finish, which hands the result to the callback.
    m_result->response = std::move(m_buffer);
    g_logger.debug("HTTP response received ({} bytes)", m_result->response.size());
    finish();
}

bool HttpSession::tooLarge()
{
    // A buffer of exactly the limit still passes. On true the session has already failed and
    // reported, so a caller must return without starting another read.
    if (m_buffer.size() <= m_settings.maxResponseBytes) return false;
    fail(fmt::format("HttpSession response larger than {} bytes", m_settings.maxResponseBytes));
    return true;
}

void HttpSession::armTimeout()
{
    m_timer.arm(m_settings.timeout, [self = shared_from_this()] { self->onTimeout(); });
}

void HttpSession::cancelTimeout()
{
    m_timer.cancel();
}

void HttpSession::onTimeout()
{
    fail(fmt::format("HttpSession timeout after {:g} seconds", m_settings.timeout.count() / 1000.0));
}

void HttpSession::finish()
{
    if (m_reported) return;
    // Set before the callback runs, so that anything the callback triggers on this session cannot
    // cause a second final report.
    m_reported = true;
    m_result->finished = true;
    m_callback(m_result);
}

void HttpSession::fail(const std::string& text)
{
    if (m_reported) return;
    g_logger.error(text);
    m_result->error = text;
    // Nothing pending may report again or keep the session waiting on the peer.
    std::error_code ignored;
    // Cancelling and closing make the pending handlers complete with an error. They run later from
    // the I/O context, find m_reported set, return, and let go of the session.
    m_resolver.cancel();
    cancelTimeout();
    tcpSocket().close(ignored);
    finish();
}

void HttpSession::close()
{
    m_result->canceled = true;
    g_logger.error("HttpSession close");
    // Without TLS, shutting down both directions makes a pending read complete, and its handler
    // then makes the final report. A socket that is not connected is no error here. Over TLS the
    // closing message is sent asynchronously, with self keeping the stream alive.
    if (!m_transport.tls()) {
        std::error_code error;
        tcpSocket().shutdown(HttpTransport::Socket::shutdown_both, error);
        if (error && error != asio::error::not_connected) fail("shutdown " + m_url + ": " + error.message());
        return;
    }
    m_transport.tls()->async_shutdown([self = shared_from_this()](const std::error_code& e) {
        if (e && !isEndOfStream(e)) self->fail("shutdown " + self->m_url + ": " + e.message());
    });
}
