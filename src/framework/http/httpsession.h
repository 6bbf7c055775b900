#pragma once

#include "framework/http/httprequest.h"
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
#include <functional>
#include <memory>
#include <string>

struct HttpSessionSettings
{
    static constexpr size_t kDefaultMaxResponseBytes = size_t{64} << 20;

    std::string userAgent;
    HttpHeaders customHeaders;
    std::chrono::milliseconds timeout = std::chrono::seconds(30); // the length of every time-out window
    bool timeoutOnReadWrite = false; // restart the window at every body read, else the first one ends it
    bool isJson = false;
    bool checkContentLength = false;                    // over plain TCP, a head without "Content-Length: " fails
    size_t maxResponseBytes = kDefaultMaxResponseBytes; // head and body together
};

// One HTTP or HTTPS request on an I/O context: resolve, connect, TLS handshake for https, write, read the head,
// then the body until the peer closes. Every step runs on the context's thread, and each pending step holds
// the session alive. The callback gets the result at each progress report (not finished) and once at the end.
class HttpSession : public std::enable_shared_from_this<HttpSession>
{
public:
    using Callback = std::function<void(const HttpResultPtr&)>;

    // Throws when the TLS context of an https URL cannot be made or loaded with the trusted certificates.
    HttpSession(asio::io_context& context, std::string url, HttpSessionSettings settings, HttpResultPtr result,
                Callback callback);

    void start();
    // Marks the result cancelled and shuts the transport down; the pending step then ends the session.
    void close();

private:
    HttpTransport::Socket& tcpSocket() { return m_transport.tcpSocket(); }

    void onResolve(const std::error_code& error, const asio::ip::tcp::resolver::results_type& results);
    void onConnect(const std::error_code& error);
    void startHandshake();
    void writeRequest();
    void onRequestSent(const std::error_code& error);
    using ReadHandler = void (HttpSession::*)(const std::error_code&, size_t);
    // One read into the chunk buffer, handed to the head's or the body's handler.
    void readSome(ReadHandler handler);
    void onHeadRead(const std::error_code& error, size_t bytes);
    void onHead(size_t headSize);
    void onBodyRead(const std::error_code& error, size_t bytes);
    void reportProgress();
    void onResponseReceived();

    void armTimeout();
    void cancelTimeout();
    void onTimeout();
    // The one final report; what completes afterwards is dropped.
    void finish();
    void fail(const std::string& text);
    bool tooLarge();

    std::string m_url;
    HttpSessionSettings m_settings;
    HttpResultPtr m_result;
    Callback m_callback;
    UrlParts m_urlParts;
    asio::ip::tcp::resolver m_resolver;
    HttpTimer m_timer;
    HttpTransport m_transport;
    std::string m_request;
    std::string m_buffer; // the head until it is complete, then the body
    std::array<char, 64 * 1024> m_chunk{};
    int64_t m_received = 0;
    int64_t m_receivedSinceReport = 0;
    int64_t m_nextReportAt;
    bool m_reported = false;
};

// The address a session connects to: the first IPv4 one, else the first of all.
asio::ip::tcp::endpoint preferredEndpoint(const asio::ip::tcp::resolver::results_type& results);
