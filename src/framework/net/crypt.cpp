#include "framework/net/crypt.h"

#include <algorithm>

#include <fmt/format.h>
#include <openssl/evp.h>
#include <zlib.h>

#include "framework/stdext/hex.h"

Crypt g_crypt;

std::string Crypt::crc32(std::string_view data, bool upperCase) const
{
    uLong crc = ::crc32(0L, Z_NULL, 0);
    // zlib takes at most 4 GiB per call.
    while (!data.empty()) {
        const auto chunk = static_cast<uInt>(std::min<size_t>(data.size(), 1U << 30));
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(data.data()), chunk);
        data.remove_prefix(chunk);
    }
    return upperCase ? fmt::format("{:X}", crc) : fmt::format("{:x}", crc);
}

std::string Crypt::sha256(std::string_view data) const
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1) return {};
    return stdext::to_hex(std::string_view(reinterpret_cast<const char*>(digest), length));
}
