#include "framework/core/resources/resourcemanager.h"
#include "framework/net/crypt.h"
#include "framework/platform/platform.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <zlib.h>

namespace {

// The namespace of the installation's obfuscation key. Text that scripts have stored is read back only with
// this same value: it never changes.
constexpr Uuid kObfuscationNamespace{
    {0x68, 0x7f, 0x3d, 0xf7, 0x16, 0xf9, 0x4b, 0x5a, 0x9a, 0x0c, 0x94, 0xe6, 0xfc, 0x6c, 0xd3, 0x0a}};

uint32_t adler32Of(std::string_view bytes)
{
    return static_cast<uint32_t>(
        adler32_z(1L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<z_size_t>(bytes.size())));
}

// XOR is its own inverse, so encrypt and decrypt share this function.
template <size_t N> void applyKey(std::string& bytes, const std::array<unsigned char, N>& key)
{
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ key[i % N]);
}

} // namespace

// The traits are fetched when a key is derived, not here: g_crypt is a global, and the order in
// which globals of different source files are constructed is not fixed.
Crypt::Crypt()
    : m_machineTraits([] {
          return MachineTraits{g_resources.getWorkDir(), g_platform.getCPUName(), g_platform.getOSName()};
      })
{}

Crypt::ObfuscationKey Crypt::obfuscationKey(bool useMachineUUID) const
{
    const MachineTraits traits = m_machineTraits();
    const std::string name = traits.workDir + traits.cpuName + traits.osName + traits.workDir;
    const Uuid nameUuid = Uuid::nameBased(useMachineUUID ? m_machineUuid : kObfuscationNamespace, name);
    ObfuscationKey key;
    // Folds the two halves of the UUID together and stores the result back to front; stored text
    // depends on this exact order.
    for (size_t i = 0; i < key.size(); ++i)
        key[key.size() - 1 - i] = nameUuid.bytes[i] ^ nameUuid.bytes[i + 8];
    return key;
}

std::string Crypt::encrypt(const std::string& text, bool useMachineUUID) const
{
    const uint32_t checksum = adler32Of(text);
    std::string bytes;
    bytes.reserve(4 + text.size());
    // Lowest byte first: empty text has the checksum 1 and gives 01 00 00 00 before the XOR.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>(checksum >> shift));
    bytes += text;
    applyKey(bytes, obfuscationKey(useMachineUUID));
    return base64Encode(bytes);
}

std::string Crypt::decrypt(const std::string& obfuscated, bool useMachineUUID) const
{
    std::string bytes = base64Decode(obfuscated);
    if (bytes.size() < 4) return {};
    applyKey(bytes, obfuscationKey(useMachineUUID));
    uint32_t checksum = 0;
    // Starts at the highest byte, the reverse of the order in which encrypt wrote them.
    for (int i = 3; i >= 0; --i)
        checksum = checksum << 8 | static_cast<unsigned char>(bytes[static_cast<size_t>(i)]);
    std::string text = bytes.substr(4);
    // An empty result can mean a mismatch or text that was empty to begin with; callers cannot
    // tell the two apart.
    return adler32Of(text) == checksum ? text : std::string();
}
