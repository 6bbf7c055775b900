/*
 * Decodes a hexadecimal Ed25519 public key once, at construction, and checks detached signatures
 * against it. libsodium only turns the digits into bytes; OpenSSL holds the key and does the
 * cryptography. An empty key text leaves no key, and every check then fails.
 */
#include "framework/core/update/updatesignature.h"

#include "framework/stdext/exception.h"

#include <array>
#include <openssl/evp.h>
#include <sodium.h>

void UpdateVerifier::KeyFree::operator()(EVP_PKEY* key) const
{
    EVP_PKEY_free(key);
}

UpdateVerifier::UpdateVerifier(std::string_view publicKeyHex)
{
    if (publicKeyHex.empty()) return;
    std::array<unsigned char, 32> raw;
    size_t length = 0;
    const char* end = nullptr;
    // With an end pointer given, decoding stops quietly at the first non-hexadecimal character, so
    // success alone is not enough: 64 digits and a trailing space decode to 32 bytes, and only the
    // end comparison rejects them.
    if (sodium_hex2bin(raw.data(), raw.size(), publicKeyHex.data(), publicKeyHex.size(), nullptr, &length, &end) != 0 ||
        length != raw.size() || end != publicKeyHex.data() + publicKeyHex.size())
        throw stdext::exception("invalid update public key: expected 64 hexadecimal digits of an Ed25519 key");
    m_key.reset(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, raw.data(), raw.size()));
    if (!m_key) throw stdext::exception("invalid update public key: not an Ed25519 public key");
}

UpdateVerifier::~UpdateVerifier() = default;
// The moved-from verifier is left without a key and rejects everything.
UpdateVerifier::UpdateVerifier(UpdateVerifier&&) noexcept = default;
UpdateVerifier& UpdateVerifier::operator=(UpdateVerifier&&) noexcept = default;

bool UpdateVerifier::verify(std::string_view data, std::string_view signature) const
{
    if (!m_key || signature.size() != kSignatureSize) return false;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    if (!context) return false;
    // Ed25519 does its own hashing, so no digest is named and the message goes in whole. Only 1
    // means success; errors can be negative, which a plain truth test would accept.
    const bool valid =
        EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, m_key.get()) == 1 &&
        EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                         reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
    EVP_MD_CTX_free(context);
    return valid;
}
