#pragma once

#include "framework/net/cryptrsa.h"
#include "framework/net/uuid.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

// Digests, encodings, UUIDs, the RSA key of the game login and the obfuscation of values that scripts store
// in their settings (`g_crypt`).
class Crypt
{
public:
    // What ties obfuscated text to one machine and installation.
    struct MachineTraits
    {
        std::string workDir;
        std::string cpuName;
        std::string osName;
    };
    using MachineTraitsSource = std::function<MachineTraits()>;

    Crypt();

    // A new random UUID in its 36-character lower-case form.
    std::string genUUID() const;
    // The machine UUID, made on first use, obfuscated with the installation's key (not with itself).
    std::string getMachineUUID();
    // Takes back what getMachineUUID gave: false when the text is empty or does not hold 36 characters;
    // raises an error when those 36 characters are not a UUID.
    bool setMachineUUID(const std::string& obfuscated);

    // Obfuscation, not encryption: anyone with the installation's work directory and the machine's names
    // can undo it. It keeps stored settings from being read or edited at a glance, and a checksum makes
    // decrypt answer "" for text that was changed or made with another key. useMachineUUID also ties the key
    // to the machine UUID (all zero until getMachineUUID or setMachineUUID sets it).
    std::string encrypt(const std::string& text, bool useMachineUUID) const;
    std::string decrypt(const std::string& obfuscated, bool useMachineUUID) const;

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
    // Padded standard Base64 text on one line.
    std::string base64Encode(std::string_view bytes) const;
    // The bytes of padded standard Base64 text (line breaks allowed); empty when the text is not Base64.
    std::string base64Decode(std::string_view text) const;

    // Where the obfuscation key's machine traits come from; by default the resource manager's work directory
    // and the platform's processor and system names, read on each use.
    void setMachineTraitsSource(MachineTraitsSource source) { m_machineTraits = std::move(source); }

private:
    using ObfuscationKey = std::array<unsigned char, 8>;
    ObfuscationKey obfuscationKey(bool useMachineUUID) const;

    Uuid m_machineUuid;
    RsaKey m_rsa;
    MachineTraitsSource m_machineTraits;
};

extern Crypt g_crypt;
