/*
 * Sets up the client side of TLS: a context with the program's trust, the checks on a single
 * stream, and the HttpTransport constructor that joins the two. prepareTlsClient has to run on a
 * stream before its handshake.
 */
#include "framework/http/httptls.h"

#include "framework/http/httptransport.h"
#include "framework/http/tlstrust.h"
#include "framework/stdext/exception.h"

#include <asio/ssl/host_name_verification.hpp>
#include <openssl/err.h>
#include <openssl/ssl.h>

asio::ssl::context makeTlsClientContext()
{
    asio::ssl::context context(asio::ssl::context::tls_client);
    context.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_compression |
                        asio::ssl::context::no_sslv3);
    if (const auto failure = tlstrust::apply(context.native_handle()))
        throw stdext::exception("set_default_verify_paths: " + *failure);
    return context;
}

std::optional<std::string> prepareTlsClient(asio::ssl::stream<asio::ip::tcp::socket>& stream, const std::string& host)
{
    stream.set_verify_mode(asio::ssl::verify_peer);
    stream.set_verify_callback(asio::ssl::host_name_verification(host));
    // This call returns 1 on success; otherwise the reason waits in OpenSSL's error queue.
    if (SSL_set_tlsext_host_name(stream.native_handle(), host.c_str()) != 1)
        return std::string(ERR_error_string(ERR_get_error(), nullptr));
    return std::nullopt;
}

HttpTransport::HttpTransport(asio::io_context& context, bool secure) : m_socket(context)
{
    if (!secure) return;
    // The stream refers to the context, so the context is made first and, being declared earlier,
    // destroyed last.
    m_tlsContext.emplace(makeTlsClientContext());
    m_tlsStream.emplace(context, *m_tlsContext);
}
