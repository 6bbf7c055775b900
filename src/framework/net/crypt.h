#pragma once

#include <string>
#include <string_view>

// Digests and the game's cryptographic helpers (`g_crypt`).
class Crypt
{
public:
    // zlib's CRC-32 in hexadecimal without leading zeros.
    std::string crc32(std::string_view data, bool upperCase) const;
    // 64 lower-case hexadecimal digits; empty when the digest cannot be computed.
    std::string sha256(std::string_view data) const;
    // The bytes of padded standard Base64 text (line breaks allowed); empty when the text is not Base64.
    std::string base64Decode(std::string_view text) const;
};

extern Crypt g_crypt;
