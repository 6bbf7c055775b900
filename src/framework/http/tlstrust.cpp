/*
 * Sets the certificate sources and the protocol floor on an OpenSSL context. The extra CA path is
 * process-wide state behind a mutex; apply reads it when called, so a later setExtraCaFile affects
 * only contexts prepared afterwards.
 */
#include "framework/http/tlstrust.h"

#include <fmt/format.h>
#include <mutex>
#include <openssl/ssl.h>

namespace {
std::mutex g_mutex;
std::string g_extraCaFile;
} // namespace

namespace tlstrust {

void setExtraCaFile(std::string path)
{
    std::lock_guard lock(g_mutex);
    g_extraCaFile = std::move(path);
}

std::string extraCaFile()
{
    std::lock_guard lock(g_mutex);
    return g_extraCaFile;
}

std::optional<std::string> apply(SSL_CTX* context)
{
    if (SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) != 1)
        return "TLS 1.2 could not be required; check the OpenSSL installation";
    if (SSL_CTX_set_default_verify_paths(context) != 1)
        return "the system's trusted certificates could not be loaded; check the OpenSSL installation";
    // A copy, so the lock is already released while OpenSSL reads the file. Its certificates join
    // the default ones rather than replacing them.
    const std::string extra = extraCaFile();
    if (!extra.empty() && SSL_CTX_load_verify_locations(context, extra.c_str(), nullptr) != 1)
        return fmt::format("the extra CA file {} could not be read; check that it exists and holds PEM certificates",
                           extra);
    return std::nullopt;
}

} // namespace tlstrust
