#pragma once

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/ssl/context.hpp>
#include <asio/ssl/stream.hpp>
#include <optional>

// The connection of one HTTP or WebSocket session: a plain TCP socket, or for a secure URL a TLS stream over a
// socket of its own. Every step of a session goes through the one its URL chose.
class HttpTransport
{
public:
    using Socket = asio::ip::tcp::socket;
    using TlsStream = asio::ssl::stream<Socket>;

    // Throws when the TLS context cannot be made with the program's trust.
    HttpTransport(asio::io_context& context, bool secure);

    Socket& tcpSocket() { return m_tlsStream ? m_tlsStream->next_layer() : m_socket; }
    // The TLS stream, or none over plain TCP.
    TlsStream* tls() { return m_tlsStream ? &*m_tlsStream : nullptr; }
    // Runs the operation on the stream that carries the data.
    template <typename Operation> void onStream(Operation&& operation)
    {
        if (m_tlsStream)
            operation(*m_tlsStream);
        else
            operation(m_socket);
    }

private:
    Socket m_socket;
    std::optional<asio::ssl::context> m_tlsContext;
    std::optional<TlsStream> m_tlsStream;
};
