/*
 * Turns plaintext into an authenticated container under a passphrase, and back. Both directions
 * hash the passphrase to a key, combine it with the first 16 nonce bytes into a subkey, and run
 * OpenSSL's ChaCha20-Poly1305 with the remaining eight. The marker stays outside the container:
 * encrypt does not write it and decrypt does not expect it, so readAsset strips it first. Failures
 * surface as exceptions, and key material lives in wrappers that wipe themselves even while one
 * unwinds.
 */
#include "framework/core/assets/assetcontainer.h"

#include "framework/core/assets/obfuscatedtext.h"
#include "framework/stdext/exception.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sodium.h>

namespace {
// Files are recognised by this exact prefix. If the text changed, files already marked with it
// would count as plain content and be handed out still encrypted.
constexpr ObfuscatedText<25, 0x3C6EF372FE94F82BULL> kMarker("MWK-ASSET-CONTAINER:1");
constexpr ObfuscatedText<101, 0xA54FF53A5F1D36F1ULL>
    kPassphrase("qezn/marlwick assets: 5c1f9e2b7a4d8036 e9b2c47f01d3a85e 62f0b9c4d7e1a358");

constexpr size_t kCipherNonceSize = 12;
constexpr size_t kSubkeyNonceInput = 16;
// EVP updates take an int length; larger inputs go through in pieces.
constexpr size_t kMaxUpdate = 1U << 30;

const char* const kEncryptionFailed = "asset encryption failed";
// One message covers both causes because a failed tag check cannot tell a wrong key from altered
// bytes.
const char* const kDecryptionFailed = "asset decryption failed: authentication tag mismatch or wrong key";

struct CipherContextFree
{
    // Lets startCipher return early at any step without leaking the context.
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// Key material that is wiped when it goes out of scope.
template <size_t N> struct Secret
{
    std::array<uint8_t, N> bytes{};
    // A plain memset on an object about to die may be optimised away; OPENSSL_cleanse is not.
    ~Secret() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

uint32_t loadLittleEndian(const uint8_t* bytes)
{
    // Each byte is widened before its shift, so the top one cannot run into an int's sign bit. The
    // bytes 65 78 70 61 (hex) give 0x61707865 on any host.
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void storeLittleEndian(uint32_t word, uint8_t* bytes)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(word >> (8 * i));
}

void quarterRound(std::array<uint32_t, 16>& s, int a, int b, int c, int d)
{
    s[a] += s[b];
    s[d] ^= s[a];
    s[d] = std::rotl(s[d], 16);
    s[c] += s[d];
    s[b] ^= s[c];
    s[b] = std::rotl(s[b], 12);
    s[a] += s[b];
    s[d] ^= s[a];
    s[d] = std::rotl(s[d], 8);
    s[c] += s[d];
    s[b] ^= s[c];
    s[b] = std::rotl(s[b], 7);
}

// The subkey and the 12-byte cipher nonce (4 zero bytes, then nonce bytes 16-23) of a container nonce.
void containerKeys(const AssetContainer::Key& key, const uint8_t* nonce, Secret<32>& subkey,
                   std::array<uint8_t, kCipherNonceSize>& cipherNonce)
{
    // The nonce pointer carries no length: the caller must supply 24 readable bytes, of which 0-15
    // go into the subkey here.
    AssetContainer::hchacha20(key, std::span<const uint8_t, kSubkeyNonceInput>(nonce, kSubkeyNonceInput), subkey.bytes);
    cipherNonce.fill(0);
    std::copy(nonce + kSubkeyNonceInput, nonce + AssetContainer::kNonceSize, cipherNonce.begin() + 4);
}

CipherContext startCipher(const Secret<32>& subkey, const std::array<uint8_t, kCipherNonceSize>& cipherNonce,
                          bool encrypting)
{
    CipherContext context(EVP_CIPHER_CTX_new());
    const int enc = encrypting ? 1 : 0;
    // The order matters: the cipher is chosen first, then the nonce length, and only then are key
    // and nonce loaded, since they are read according to that length. A null result means that
    // some step failed, and callers must test for it.
    if (!context || EVP_CipherInit_ex(context.get(), EVP_chacha20_poly1305(), nullptr, nullptr, nullptr, enc) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_AEAD_SET_IVLEN, kCipherNonceSize, nullptr) != 1 ||
        EVP_CipherInit_ex(context.get(), nullptr, nullptr, subkey.bytes.data(), cipherNonce.data(), enc) != 1)
        return nullptr;
    return context;
}

bool cipherUpdate(EVP_CIPHER_CTX* context, const uint8_t* in, size_t size, uint8_t* out)
{
    // With 2.5 GiB the pieces are 1, 1 and 0.5 GiB. Empty input makes no call and succeeds,
    // leaving the finalising step to produce or check the tag alone.
    while (size > 0) {
        const size_t piece = std::min(size, kMaxUpdate);
        int written = 0;
        // A stream cipher puts out exactly as many bytes as it takes in, so any other count is
        // treated as a failure.
        if (EVP_CipherUpdate(context, out, &written, in, static_cast<int>(piece)) != 1 ||
            static_cast<size_t>(written) != piece)
            return false;
        in += piece;
        out += piece;
        size -= piece;
    }
    return true;
}
} // namespace

AssetContainer::Key AssetContainer::deriveAssetKey(std::string_view passphrase)
{
    Key key{};
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // an error and calling this repeatedly is fine.
    if (sodium_init() < 0 ||
        crypto_generichash(key.data(), key.size(), reinterpret_cast<const unsigned char*>(passphrase.data()),
                           passphrase.size(), nullptr, 0) != 0)
        throw stdext::exception("BLAKE2b-256 key derivation failed (got {} bytes, expected 32)", 0);
    return key;
}

void AssetContainer::hchacha20(std::span<const uint8_t, 32> key, std::span<const uint8_t, 16> input,
                               std::span<uint8_t, 32> output)
{
    std::array<uint32_t, 16> state{0x61707865, 0x3320646e, 0x79622d32, 0x6b206574}; // "expand 32-byte k"
    for (int i = 0; i < 8; ++i)
        state[4 + i] = loadLittleEndian(key.data() + 4 * i);
    for (int i = 0; i < 4; ++i)
        state[12 + i] = loadLittleEndian(input.data() + 4 * i);
    // Each pass is one round over the columns and one over the diagonals, so ten passes make the
    // 20 rounds.
    for (int round = 0; round < 10; ++round) {
        quarterRound(state, 0, 4, 8, 12);
        quarterRound(state, 1, 5, 9, 13);
        quarterRound(state, 2, 6, 10, 14);
        quarterRound(state, 3, 7, 11, 15);
        quarterRound(state, 0, 5, 10, 15);
        quarterRound(state, 1, 6, 11, 12);
        quarterRound(state, 2, 7, 8, 13);
        quarterRound(state, 3, 4, 9, 14);
    }
    // Words 0-3 fill output bytes 0-15 and words 12-15 fill bytes 16-31.
    for (int i = 0; i < 4; ++i) {
        storeLittleEndian(state[i], output.data() + 4 * i);
        storeLittleEndian(state[12 + i], output.data() + 16 + 4 * i);
    }
    OPENSSL_cleanse(state.data(), sizeof(state));
}

std::string AssetContainer::encrypt(std::string_view plaintext, std::string_view passphrase)
{
    Secret<32> key;
    key.bytes = deriveAssetKey(passphrase);
    // Sized once for all three parts: 5 bytes of plaintext give 45, with the nonce at 0-23, the
    // ciphertext at 24-28 and the tag at 29-44.
    std::string container(plaintext.size() + kOverhead, '\0');
    auto* out = reinterpret_cast<uint8_t*>(container.data());
    // The nonce is generated straight into its final place, and must be there before containerKeys
    // reads it from the same pointer.
    if (RAND_bytes(out, kNonceSize) != 1) throw stdext::exception(std::string(kEncryptionFailed));

    Secret<32> subkey;
    std::array<uint8_t, kCipherNonceSize> cipherNonce;
    containerKeys(key.bytes, out, subkey, cipherNonce);
    const CipherContext context = startCipher(subkey, cipherNonce, true);
    int finalBytes = 0;
    // The tag exists only after the final call. That call adds no ciphertext for this cipher, so
    // it can be given the address where the tag is then stored.
    if (!context ||
        !cipherUpdate(context.get(), reinterpret_cast<const uint8_t*>(plaintext.data()), plaintext.size(),
                      out + kNonceSize) ||
        EVP_CipherFinal_ex(context.get(), out + kNonceSize + plaintext.size(), &finalBytes) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_AEAD_GET_TAG, kTagSize, out + kNonceSize + plaintext.size()) != 1)
        throw stdext::exception(std::string(kEncryptionFailed));
    return container;
}

std::string AssetContainer::decrypt(std::string_view container, std::string_view passphrase)
{
    if (container.size() < kOverhead)
        throw stdext::exception("asset decryption failed: the container has {} bytes, fewer than the {} of its "
                                "nonce and tag",
                                container.size(), kOverhead);
    Secret<32> key;
    key.bytes = deriveAssetKey(passphrase);
    const auto* in = reinterpret_cast<const uint8_t*>(container.data());
    // Cannot wrap below zero after the size check above; a container of exactly 40 bytes holds an
    // empty plaintext.
    const size_t length = container.size() - kOverhead;

    Secret<32> subkey;
    std::array<uint8_t, kCipherNonceSize> cipherNonce;
    containerKeys(key.bytes, in, subkey, cipherNonce);
    const CipherContext context = startCipher(subkey, cipherNonce, false);
    std::string plaintext(length, '\0');
    auto* out = reinterpret_cast<uint8_t*>(plaintext.data());
    // The tag is a const input; OpenSSL's control interface takes a mutable pointer.
    std::array<uint8_t, kTagSize> tag;
    std::copy_n(in + kNonceSize + length, kTagSize, tag.begin());
    int finalBytes = 0;
    // Decrypted bytes reach the buffer before anything is authenticated. The expected tag has to
    // be set before the final call, which does the comparison.
    if (!context || !cipherUpdate(context.get(), in + kNonceSize, length, out) ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_AEAD_SET_TAG, kTagSize, tag.data()) != 1 ||
        EVP_CipherFinal_ex(context.get(), out + length, &finalBytes) != 1) {
        // The buffer may already hold unauthenticated output, so it is wiped before the exception
        // leaves.
        OPENSSL_cleanse(plaintext.data(), plaintext.size());
        throw stdext::exception(std::string(kDecryptionFailed));
    }
    return plaintext;
}

std::string AssetContainer::readAsset(std::string_view fileContent, std::string_view passphrase)
{
    // Only unmarked content passes through. Once the marker is seen there is no fallback to the
    // raw bytes: a failed decryption throws.
    if (!carriesMarker(fileContent)) return std::string(fileContent);
    return decrypt(fileContent.substr(marker().size()), passphrase);
}

std::string_view AssetContainer::marker()
{
    // The view points into the calling thread's own buffer, so it must not be used after that
    // thread ends.
    return restoredText<kMarker>();
}

bool AssetContainer::carriesMarker(std::string_view fileContent)
{
    return fileContent.starts_with(marker());
}

const std::string& AssetContainer::builtInPassphrase()
{
    // Copied into a static string, because the view would die with the first calling thread; the
    // returned reference is valid for every thread.
    static const std::string passphrase(restoredText<kPassphrase>());
    return passphrase;
}
