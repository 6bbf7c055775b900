/*
 * Makes an RSA key pair in memory and splits its use: g_crypt receives the modulus and exponent as
 * decimal text, while the private half stays here to decrypt what the client encrypted. The public
 * half has to be installed before the login whose block is to be decrypted.
 */
#pragma once

#include "framework/net/crypt.h"

#include <memory>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <string>

inline constexpr size_t kRsaSize = 128;

// A key pair made for the run, never stored; g_crypt gets the public half (`install`), the tests decrypt with
// OpenSSL alone.
class LoginKeyPair
{
public:
    LoginKeyPair() : m_key(EVP_RSA_gen(kRsaSize * 8), EVP_PKEY_free) {}

    std::string decimal(const char* part) const
    {
        // Starting from null makes OpenSSL allocate the number. It and the decimal text belong to
        // this method, which frees both after copying the text.
        BIGNUM* number = nullptr;
        EVP_PKEY_get_bn_param(m_key.get(), part, &number);
        char* text = BN_bn2dec(number);
        std::string out(text);
        OPENSSL_free(text);
        BN_free(number);
        return out;
    }

    void install() const
    {
        g_crypt.rsaSetPublicKey(decimal(OSSL_PKEY_PARAM_RSA_N), decimal(OSSL_PKEY_PARAM_RSA_E));
    }

    EVP_PKEY* key() const { return m_key.get(); }

    std::string decrypt(const std::string& block) const
    {
        const std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
            EVP_PKEY_CTX_new(m_key.get(), nullptr), EVP_PKEY_CTX_free);
        EVP_PKEY_decrypt_init(context.get());
        // Without padding the result keeps its leading zero byte, so callers compare whole
        // 128-byte blocks.
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_NO_PADDING);
        std::string out(kRsaSize, '\0');
        size_t size = out.size();
        if (EVP_PKEY_decrypt(context.get(), reinterpret_cast<unsigned char*>(out.data()), &size,
                             reinterpret_cast<const unsigned char*>(block.data()), block.size()) != 1)
            return "decryption failed";
        return out.substr(0, size);
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> m_key;
};

