/*
 * Turns bytes into text and back: hexadecimal checksums and digests, and Base64 in both
 * directions. The methods here work on their arguments alone, so they can be called in any order.
 * Long CRC and Base64 input goes to zlib and OpenSSL in chunks, because their length parameters
 * are narrower than size_t.
 */
#include "framework/net/crypt.h"

#include "framework/stdext/hex.h"

#include <algorithm>
#include <climits>
#include <fmt/format.h>
#include <memory>
#include <openssl/evp.h>
#include <zlib.h>

Crypt g_crypt;

std::string Crypt::crc32(std::string_view data, bool upperCase) const
{
    // The starting value is 0, so empty input skips the loop and yields "0".
    uLong crc = ::crc32(0L, Z_NULL, 0);
    // zlib takes at most 4 GiB per call.
    while (!data.empty()) {
        const auto chunk = static_cast<uInt>(std::min<size_t>(data.size(), 1U << 30));
        // Passing the previous result back in makes the chunks count as one continuous run of
        // bytes.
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

std::string Crypt::base64Encode(std::string_view bytes) const
{
    // 4 characters for every 3 bytes begun, and the terminating zero that OpenSSL writes after them.
    std::string text((bytes.size() + 2) / 3 * 4 + 1, '\0');
    size_t written = 0;
    // Whole groups of 3 bytes per call, so that only the last call pads.
    constexpr size_t kChunk = 3 << 20;
    while (!bytes.empty()) {
        const size_t chunk = std::min(bytes.size(), kChunk);
        // Each call also writes a terminating zero, which the next call overwrites because
        // `written` counts only characters. A full chunk of 3,145,728 bytes gives 4,194,304
        // characters.
        written += static_cast<size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data() + written),
                                                       reinterpret_cast<const unsigned char*>(bytes.data()),
                                                       static_cast<int>(chunk)));
        bytes.remove_prefix(chunk);
    }
    // Cuts off the terminating zero: 4 input bytes reserve 9 characters and keep 8, and empty
    // input keeps none.
    text.resize(written);
    return text;
}

std::string Crypt::base64Decode(std::string_view text) const
{
    const std::unique_ptr<EVP_ENCODE_CTX, decltype(&EVP_ENCODE_CTX_free)> context(EVP_ENCODE_CTX_new(),
                                                                                  EVP_ENCODE_CTX_free);
    if (!context) return {};
    EVP_DecodeInit(context.get());
    // Every 4 characters give at most 3 bytes; the context holds back at most one line of 64 between calls.
    std::string bytes(text.size() / 4 * 3 + 66, '\0');
    size_t written = 0;
    while (!text.empty()) {
        // The context carries an unfinished group of 4 characters into the next call, so a chunk
        // may end anywhere.
        const int chunk = static_cast<int>(std::min<size_t>(text.size(), INT_MAX / 2));
        int produced = 0;
        if (EVP_DecodeUpdate(context.get(), reinterpret_cast<unsigned char*>(bytes.data() + written), &produced,
                             reinterpret_cast<const unsigned char*>(text.data()), chunk) < 0)
            return {};
        written += static_cast<size_t>(produced);
        text.remove_prefix(static_cast<size_t>(chunk));
    }
    int produced = 0;
    // Flushes what the context still holds. An incomplete last group fails here, and the bytes
    // decoded so far are given up with it.
    if (EVP_DecodeFinal(context.get(), reinterpret_cast<unsigned char*>(bytes.data() + written), &produced) < 0)
        return {};
    bytes.resize(written + static_cast<size_t>(produced));
    return bytes;
}
