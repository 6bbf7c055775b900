/*
 * Keeps the RSA parts as big numbers and builds an OpenSSL key from them for raw block operations.
 * Both setters parse their whole input before storing it, then call rebuild, which replaces the
 * key with one made from the parts present. encrypt and decrypt both go through apply, which works
 * with the last key built. The public and private parts may arrive in either order, but the key
 * exists only once the modulus and public exponent are set.
 */
#include "framework/net/cryptrsa.h"

#include "framework/core/logger.h"

#include <algorithm>
#include <cstring>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>
#include <string>
#include <vector>

void RsaKey::BignumFree::operator()(BIGNUM* number) const
{
    BN_free(number);
}
void RsaKey::KeyFree::operator()(EVP_PKEY* key) const
{
    EVP_PKEY_free(key);
}

RsaKey::RsaKey() = default;
RsaKey::~RsaKey() = default;

RsaKey::Number RsaKey::decimal(std::string_view text, std::string_view part)
{
    // BN_dec2bn takes a sign and stops at the first other character; a part of a key is digits only.
    const bool digitsOnly =
        !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    BIGNUM* number = nullptr;
    if (digitsOnly) {
        // BN_dec2bn needs a terminating zero, which a string_view does not promise.
        const std::string terminated(text);
        // The return value is the number of digits taken, so anything but the full length means a
        // failed conversion.
        if (BN_dec2bn(&number, terminated.c_str()) != static_cast<int>(terminated.size())) {
            BN_free(number);
            number = nullptr;
        }
    }
    if (!number) {
        // Empties OpenSSL's error queue, so that an old entry is not mistaken for the failure of a
        // later call.
        ERR_clear_error();
        g_logger.error("RSA key unchanged: its {} must be given as a decimal number (digits 0-9 only)", part);
    }
    return Number(number);
}

void RsaKey::setPublic(std::string_view n, std::string_view e)
{
    Number modulus = decimal(n, "modulus n");
    if (!modulus) return;
    Number exponent = decimal(e, "public exponent e");
    if (!exponent) return;
    // Stored only after both parts have parsed, so a bad exponent cannot leave a new modulus
    // beside an old exponent.
    m_n = std::move(modulus);
    m_e = std::move(exponent);
    rebuild();
}

void RsaKey::setPrivate(std::string_view p, std::string_view q, std::string_view d)
{
    Number first = decimal(p, "prime p");
    if (!first) return;
    Number second = decimal(q, "prime q");
    if (!second) return;
    Number exponent = decimal(d, "private exponent d");
    if (!exponent) return;
    m_p = std::move(first);
    m_q = std::move(second);
    m_d = std::move(exponent);
    rebuild();
}

void RsaKey::rebuild()
{
    // The old key goes first: if the new parts are refused below, size() returns 0 and apply
    // refuses blocks instead of working with a key that no longer matches the parts.
    m_key.reset();
    // Not an error: the private part may have been set first, and setPublic calls rebuild again.
    if (!m_n || !m_e) return;

    const std::unique_ptr<OSSL_PARAM_BLD, decltype(&OSSL_PARAM_BLD_free)> builder(OSSL_PARAM_BLD_new(),
                                                                                  OSSL_PARAM_BLD_free);
    // The builder refers to these numbers until OSSL_PARAM_BLD_to_param runs; the members outlive
    // it.
    bool pushed = builder && OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_N, m_n.get()) &&
                  OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_E, m_e.get());
    if (pushed && m_d) pushed = OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_D, m_d.get());
    // The primes are passed on only together with the private exponent.
    if (pushed && m_d && m_p && m_q)
        pushed = OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_FACTOR1, m_p.get()) &&
                 OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_FACTOR2, m_q.get());
    // A failed push leaves params null, which leaves context null too, so every failure ends in
    // the one error branch below.
    const std::unique_ptr<OSSL_PARAM, decltype(&OSSL_PARAM_free)> params(
        pushed ? OSSL_PARAM_BLD_to_param(builder.get()) : nullptr, OSSL_PARAM_free);
    const std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        params ? EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr) : nullptr, EVP_PKEY_CTX_free);

    EVP_PKEY* key = nullptr;
    // Without the private exponent only a public key can be imported; asking for a key pair would
    // demand a part that is not there.
    const int selection = m_d ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY;
    if (!context || EVP_PKEY_fromdata_init(context.get()) != 1 ||
        EVP_PKEY_fromdata(context.get(), &key, selection, params.get()) != 1) {
        ERR_clear_error();
        g_logger.error("OpenSSL refused the RSA key; set its parts again with rsaSetPublicKey and rsaSetPrivateKey");
        return;
    }
    m_key.reset(key);
}

int RsaKey::size() const
{
    return m_key ? EVP_PKEY_get_size(m_key.get()) : 0;
}

bool RsaKey::encrypt(unsigned char* block, int size) const
{
    return apply(block, size, false);
}

bool RsaKey::decrypt(unsigned char* block, int size) const
{
    return apply(block, size, true);
}

bool RsaKey::apply(unsigned char* block, int size, bool usePrivatePart) const
{
    // Without padding the block must be exactly as long as the modulus, for example 128 bytes for
    // a 1024-bit key. The check on m_d turns away decryption while only the public part is known.
    if (!m_key || size != this->size() || (usePrivatePart && !m_d)) return false;

    using Init = int (*)(EVP_PKEY_CTX*);
    using Run = int (*)(EVP_PKEY_CTX*, unsigned char*, size_t*, const unsigned char*, size_t);
    const Init init = usePrivatePart ? EVP_PKEY_decrypt_init : EVP_PKEY_encrypt_init;
    const Run run = usePrivatePart ? EVP_PKEY_decrypt : EVP_PKEY_encrypt;

    const std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new_from_pkey(nullptr, m_key.get(), nullptr), EVP_PKEY_CTX_free);
    // The result goes elsewhere first, so a refused block leaves the caller's bytes as they were.
    std::vector<unsigned char> result(static_cast<size_t>(size));
    // Holds the capacity going in and the number of bytes written coming out, hence the comparison
    // after the run.
    size_t length = result.size();
    const bool done = context && init(context.get()) == 1 &&
                      EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_NO_PADDING) == 1 &&
                      run(context.get(), result.data(), &length, block, result.size()) == 1 && length == result.size();
    if (!done) {
        ERR_clear_error();
        return false;
    }
    std::memcpy(block, result.data(), result.size());
    return true;
}
