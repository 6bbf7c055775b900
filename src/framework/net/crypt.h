#pragma once

#include "framework/net/cryptrsa.h"

#include <string>
#include <string_view>

// Digests, encodings and the RSA key of the game login (`g_crypt`).
class Crypt
{
public:
    // The parts of the login key as decimal text; a part that is not a decimal number leaves the key unchanged.
    void rsaSetPublicKey(const std::string& n, const std::string& e) { m_rsa.setPublic(n, e); }
    void rsaSetPrivateKey(const std::string& p, const std::string& q, const std::string& d)
    {
        m_rsa.setPrivate(p, q, d);
    }
    // The size of the modulus in bytes; 0 while no public key is set.
    int rsaGetSize() const { return m_rsa.size(); }
    // Raw RSA without padding on exactly rsaGetSize() bytes, in place; false leaves the bytes untouched.
    // Encryption needs the public key, decryption also the private exponent.
    bool rsaEncrypt(unsigned char* msg, int size) const { return m_rsa.encrypt(msg, size); }
    bool rsaDecrypt(unsigned char* msg, int size) const { return m_rsa.decrypt(msg, size); }

    // zlib's CRC-32 in hexadecimal without leading zeros.
    std::string crc32(std::string_view data, bool upperCase) const;
    // 64 lower-case hexadecimal digits; empty when the digest cannot be computed.
    std::string sha256(std::string_view data) const;
    // The bytes of padded standard Base64 text (line breaks allowed); empty when the text is not Base64.
    std::string base64Decode(std::string_view text) const;

private:
    RsaKey m_rsa;
};

extern Crypt g_crypt;
