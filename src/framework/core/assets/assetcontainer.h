#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

// The encrypted, authenticated form of an asset file: a 24-byte random nonce, the XChaCha20 ciphertext and
// the 16-byte Poly1305 tag (plaintext length + 40 bytes, no header, no associated data), keyed by the
// BLAKE2b-256 digest of a passphrase. Asset files in this form start with a built-in marker text.
class AssetContainer
{
public:
    static constexpr size_t kNonceSize = 24;
    static constexpr size_t kTagSize = 16;
    static constexpr size_t kOverhead = kNonceSize + kTagSize;
    using Key = std::array<uint8_t, 32>;

    // Throws stdext::exception when the digest cannot be made.
    static Key deriveAssetKey(std::string_view passphrase);
    // The nonce-extension step of XChaCha20: 20 ChaCha rounds over the key and 16 input bytes, without the
    // final addition; state words 0-3 and 12-15 are the output.
    static void hchacha20(std::span<const uint8_t, 32> key, std::span<const uint8_t, 16> input,
                          std::span<uint8_t, 32> output);

    // A fresh container of the plaintext (new random nonce each time); throws "asset encryption failed".
    static std::string encrypt(std::string_view plaintext, std::string_view passphrase);
    // The plaintext of a container; throws when it is shorter than 40 bytes or does not authenticate under
    // the passphrase. Never returns partial plaintext.
    static std::string decrypt(std::string_view container, std::string_view passphrase);

    // What an asset file holds: the plaintext of a marked file (which must decrypt, see decrypt), any
    // other content unchanged.
    static std::string readAsset(std::string_view fileContent, std::string_view passphrase);

    static std::string_view marker();
    static bool carriesMarker(std::string_view fileContent);
    static const std::string& builtInPassphrase();

    // Encrypts every regular file under `directory` in place, marker in front, except files that already
    // carry the marker and those with an extension of the skip list (".rar", ".ogg", ".xml", ".dll",
    // ".exe", ".log", ".mwb"; case-sensitive). Each file is replaced through a temporary file and a rename,
    // so an interrupted walk leaves every file whole, old or new. Throws on the first failure.
    static void encryptAssetsInDirectory(const std::filesystem::path& directory, std::string_view passphrase);
};
