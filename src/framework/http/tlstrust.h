#pragma once

#include <optional>
#include <string>

typedef struct ssl_ctx_st SSL_CTX;

// The trust of every TLS client of the program, the login's and the sessions': OpenSSL's default verify
// paths (so SSL_CERT_FILE and SSL_CERT_DIR work as for any OpenSSL program), plus one optional extra CA file,
// and nothing older than TLS 1.2. No setting turns verification off. Safe from any thread.
namespace tlstrust {

// An empty path drops the extra file.
void setExtraCaFile(std::string path);
std::string extraCaFile();

// Loads that trust into the context. The failure's text for the user, or nothing.
std::optional<std::string> apply(SSL_CTX* context);

} // namespace tlstrust
