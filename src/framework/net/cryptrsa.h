#pragma once

#include <memory>
#include <openssl/types.h>
#include <string_view>

// The RSA key of the game login and its raw block operations. OpenSSL 3 builds a key only from a modulus and a
// public exponent, while scripts may give the private part first: the parts are kept as numbers, and the key
// is rebuilt from whatever is set each time a part changes.
class RsaKey
{
public:
    RsaKey();
    ~RsaKey();
    RsaKey(const RsaKey&) = delete;
    RsaKey& operator=(const RsaKey&) = delete;

    // Each part is decimal text; when one is not, an error line is logged and the key stays as it was.
    void setPublic(std::string_view n, std::string_view e);
    void setPrivate(std::string_view p, std::string_view q, std::string_view d);

    // The size of the modulus in bytes; 0 until the public part is set.
    int size() const;
    // Raw RSA without padding on exactly size() bytes, in place. False, with the bytes untouched, when the
    // size differs, a part the operation needs is missing, or the block is not below the modulus.
    bool encrypt(unsigned char* block, int size) const;
    bool decrypt(unsigned char* block, int size) const;

private:
    struct BignumFree
    {
        void operator()(BIGNUM* number) const;
    };
    struct KeyFree
    {
        void operator()(EVP_PKEY* key) const;
    };
    using Number = std::unique_ptr<BIGNUM, BignumFree>;

    static Number decimal(std::string_view text, std::string_view part);
    void rebuild();
    bool apply(unsigned char* block, int size, bool usePrivatePart) const;

    Number m_n, m_e, m_d, m_p, m_q;
    std::unique_ptr<EVP_PKEY, KeyFree> m_key;
};
