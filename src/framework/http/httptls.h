#pragma once

#include <asio/ip/tcp.hpp>
#include <asio/ssl/context.hpp>
#include <asio/ssl/stream.hpp>
#include <optional>
#include <string>

// The TLS client side that the scripts' HTTP and WebSocket sessions share.

// Any TLS version the trust allows, compression off, the usual workarounds, and the program's trust. Throws
// when the trusted certificates cannot be loaded.
asio::ssl::context makeTlsClientContext();

// Verifies the chain and the host name, and sends the host name (SNI). The TLS library's text when the name
// cannot be set, else nothing.
std::optional<std::string> prepareTlsClient(asio::ssl::stream<asio::ip::tcp::socket>& stream, const std::string& host);
