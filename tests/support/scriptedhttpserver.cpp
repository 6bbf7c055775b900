/*
 * Runs a scripted HTTP peer on its own thread, which takes one connection at a time and hands it
 * to converse. There the request is read whole and recorded before the script's steps are played.
 * The stop flag, the connection's descriptor and the recorded requests are shared with the owning
 * thread under one mutex, while the script, port and TLS context are set before the thread starts.
 * Destruction sets the flag, shuts the sockets down to unblock the thread, then joins it.
 */
#include "support/scriptedhttpserver.h"

#include "support/serveclients.h"

#include <asio/read.hpp>
#include <asio/read_until.hpp>
#include <asio/ssl/stream.hpp>
#include <asio/streambuf.hpp>
#include <asio/write.hpp>
#include <cctype>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <type_traits>

namespace {

// The length after "content-length:" in any case, 0 without one.
size_t requestBodyLength(const std::string& head)
{
    std::string lower = head;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The leading CR LF ties the match to the start of a line, so a name that merely ends in
    // "content-length" does not count.
    const size_t at = lower.find("\r\ncontent-length:");
    // The searched text is 17 characters long; std::stoul skips the blank after it and stops at
    // the CR. A value without digits throws, which serveClients catches, ending that connection
    // only.
    return at == std::string::npos ? 0 : std::stoul(lower.substr(at + 17));
}

} // namespace

std::string httpHead(const std::string& statusLine, const std::vector<std::string>& lines)
{
    std::string head = statusLine + "\r\n";
    for (const auto& line : lines)
        head += line + "\r\n";
    return head + "\r\n";
}

ScriptedHttpServer::ScriptedHttpServer(Transport transport, std::vector<Step> script, const TestPki::Leaf& leaf)
    : m_transport(transport), m_script(std::move(script)),
      m_acceptor(m_context, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0))
{
    if (transport == Transport::Tls) {
        m_tls.emplace(asio::ssl::context::tls_server);
        m_tls->use_certificate_chain_file(leaf.certificateFile);
        m_tls->use_private_key_file(leaf.keyFile, asio::ssl::context::pem);
    }
    // Binding to port 0 let the system pick a free port, so the real number is read back here.
    m_port = m_acceptor.local_endpoint().port();
    m_thread = std::thread([this] { serve(); });
}

ScriptedHttpServer::~ScriptedHttpServer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        // Wakes the blocking accept and the blocking reads and writes of the connection.
        ::shutdown(m_acceptor.native_handle(), SHUT_RDWR);
        // The lock keeps this descriptor valid: serveClients resets it to -1 under the same mutex
        // before it closes the socket, so a reused number is never shut down.
        if (m_connectionFd >= 0) ::shutdown(m_connectionFd, SHUT_RDWR);
    }
    m_stopped.notify_all();
    m_thread.join();
}

std::string ScriptedHttpServer::url(const std::string& path) const
{
    return std::string(m_transport == Transport::Tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port) +
           path;
}

std::vector<std::string> ScriptedHttpServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

// True when the time ran out, false once the server is stopping; without a time only stopping ends
// the wait.
bool ScriptedHttpServer::wait(std::optional<std::chrono::milliseconds> time)
{
    std::unique_lock lock(m_mutex);
    if (time)
        m_stopped.wait_for(lock, *time, [this] { return m_stopping; });
    else
        m_stopped.wait(lock, [this] { return m_stopping; });
    return !m_stopping;
}

void ScriptedHttpServer::serve()
{
    serveClients(
        m_context, m_acceptor, m_tls, m_mutex, m_stopping, m_connectionFd, [this](auto& stream) { converse(stream); },
        [] {});
}

template <typename Stream> void ScriptedHttpServer::converse(Stream& stream)
{
    asio::streambuf buffer;
    const size_t headSize = asio::read_until(stream, buffer, "\r\n\r\n");
    const auto data = buffer.data();
    std::string request(asio::buffers_begin(data), asio::buffers_end(data));
    const size_t bodySize = requestBodyLength(request.substr(0, headSize));
    // read_until may take in part of the body with the head. With a head of 80 bytes, a body of 20
    // and 90 bytes read, 10 are still to come.
    if (request.size() < headSize + bodySize) {
        std::string rest(headSize + bodySize - request.size(), '\0');
        asio::read(stream, asio::buffer(rest));
        request += rest;
    }
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
    }
    for (const Step& step : m_script) {
        switch (step.kind) {
        case Step::Kind::Send:
            asio::write(stream, asio::buffer(step.bytes));
            break;
        case Step::Kind::Pause:
            if (!wait(step.pause)) return;
            break;
        case Step::Kind::Stall:
            wait(std::nullopt);
            return;
        case Step::Kind::Close:
            // Over TLS this sends the close notify, so the client sees an orderly end;
            // serveClients closes the socket afterwards.
            if constexpr (!std::is_same_v<Stream, asio::ip::tcp::socket>) SSL_shutdown(stream.native_handle());
            return;
        }
    }
    if constexpr (!std::is_same_v<Stream, asio::ip::tcp::socket>) SSL_shutdown(stream.native_handle());
}
