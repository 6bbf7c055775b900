/*
 * Holds an OpenSSL Ed25519 key pair that exists only in memory and differs for each object.
 * Failures of OpenSSL surface as std::runtime_error.
 */
#include "support/signingkey.h"

#include "framework/stdext/hex.h"

#include <openssl/evp.h>
#include <stdexcept>

struct SigningKey::Key
{
    EVP_PKEY* pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

SigningKey::SigningKey() : m_key(std::make_unique<Key>())
{
    m_key->pkey = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    if (!m_key->pkey) throw std::runtime_error("cannot make an Ed25519 test key");
}

// Defined here because unique_ptr needs the complete Key to delete it.
SigningKey::~SigningKey() = default;

std::string SigningKey::publicKeyHex() const
{
    std::string raw(32, '\0');
    size_t length = raw.size();
    if (EVP_PKEY_get_raw_public_key(m_key->pkey, reinterpret_cast<unsigned char*>(raw.data()), &length) != 1)
        throw std::runtime_error("cannot read the test public key");
    return stdext::to_hex(raw);
}

std::string SigningKey::sign(std::string_view data) const
{
    std::string signature(64, '\0');
    size_t length = signature.size();
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // Ed25519 does its own hashing, so no digest is named and the data is signed in a single call.
    const bool ok = context && EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key->pkey) == 1 &&
                    EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                                   reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
    // Freed before the check so that a throw leaks nothing; a null context is accepted.
    EVP_MD_CTX_free(context);
    if (!ok || length != 64) throw std::runtime_error("cannot sign with the test key");
    return signature;
}
