#pragma once

#include <memory>
#include <string>
#include <string_view>

struct evp_pkey_st; // OpenSSL's EVP_PKEY

// Checks detached Ed25519 signatures (64 raw bytes) of update files against the update public key, given
// as 64 hexadecimal digits of the raw key. A verifier without a key accepts nothing.
class UpdateVerifier
{
public:
    static constexpr size_t kSignatureSize = 64;
    // The name under which the signature of a file is downloaded and kept beside it.
    static std::string signatureName(std::string_view fileName) { return std::string(fileName) + ".sig"; }

    // Throws stdext::exception when the key is not empty and not a valid Ed25519 public key.
    explicit UpdateVerifier(std::string_view publicKeyHex);
    ~UpdateVerifier();
    UpdateVerifier(UpdateVerifier&&) noexcept;
    UpdateVerifier& operator=(UpdateVerifier&&) noexcept;

    bool hasKey() const { return m_key != nullptr; }
    bool verify(std::string_view data, std::string_view signature) const;

private:
    struct KeyFree
    {
        void operator()(evp_pkey_st* key) const;
    };
    std::unique_ptr<evp_pkey_st, KeyFree> m_key;
};
