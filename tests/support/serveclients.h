#pragma once

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/ssl/context.hpp>
#include <asio/ssl/stream.hpp>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>

// The accept loop of the tests' loopback servers: one client after the other, over TLS when a context is given,
// until `stopping` is set under `mutex`. `connectionFd` names the connection being served and is -1 between
// clients, so a test can cut the one in progress; `ended` runs after each client's socket is closed.
template <typename Converse, typename Ended>
void serveClients(asio::io_context& context, asio::ip::tcp::acceptor& acceptor, std::optional<asio::ssl::context>& tls,
                  std::mutex& mutex, const bool& stopping, int& connectionFd, Converse converse, Ended ended)
{
    for (;;) {
        asio::ip::tcp::socket socket(context);
        std::error_code error;
        acceptor.accept(socket, error);
        {
            std::lock_guard lock(mutex);
            if (stopping) return;
            if (error) continue;
            connectionFd = socket.native_handle();
        }
        try {
            if (tls) {
                asio::ssl::stream<asio::ip::tcp::socket&> stream(socket, *tls);
                stream.handshake(asio::ssl::stream_base::server);
                converse(stream);
            } else {
                converse(socket);
            }
        } catch (const std::exception&) {
            // A client that refused the certificate or went away: the next one is served as usual.
        }
        {
            std::lock_guard lock(mutex);
            connectionFd = -1;
        }
        std::error_code ignored;
        socket.close(ignored);
        ended();
    }
}
