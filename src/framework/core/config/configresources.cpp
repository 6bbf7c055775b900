// The sections of config.ini that tune the resource manager: the key that signs updates, the passphrase of
// encrypted assets and the bounds on what a download may unpack to.
#include <INIReader.h>
#include <charconv>
#include <limits>

#include "framework/core/config/configmanager.h"
#include "framework/core/logger.h"
#include "framework/core/resources/resourcemanager.h"

namespace {

constexpr uint64_t kMiB = 1ULL << 20;

// A size in MiB; an absent key keeps the default, a value that is not a positive whole number is refused.
uint64_t readMiB(const INIReader& reader, const char* key, uint64_t current)
{
    const std::string text = reader.Get("archives", key, "");
    if (text.empty()) return current;
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value == 0 ||
        value > std::numeric_limits<uint64_t>::max() / kMiB) {
        g_logger.warning("[config] {} = {} is not a size in MiB, using {}", key, text, current / kMiB);
        return current;
    }
    return value * kMiB;
}

} // namespace

void ConfigManager::readResourceSettings(const INIReader& reader)
{
    ArchiveLimits limits = g_resources.getArchiveLimits();
    limits.maxLzmaOutput = readMiB(reader, "maxLzmaOutputMiB", limits.maxLzmaOutput);
    limits.lzmaMemoryLimit = readMiB(reader, "lzmaMemoryLimitMiB", limits.lzmaMemoryLimit);
    limits.maxZipEntrySize = readMiB(reader, "maxZipEntryMiB", limits.maxZipEntrySize);
    limits.maxZipTotalSize = readMiB(reader, "maxZipTotalMiB", limits.maxZipTotalSize);
    g_resources.setArchiveLimits(limits);

    const std::string publicKey = reader.GetString("update", "publicKey", "");
    if (!publicKey.empty()) {
        try {
            g_resources.setUpdateSettings(UpdateSettings{publicKey});
        } catch (const std::exception& e) {
            g_logger.error("[config] update publicKey is not usable, keeping the built-in key: {}", e.what());
        }
    }

    if (reader.HasValue("assets", "passphrase"))
        g_resources.setAssetContainerSettings(AssetContainerSettings{reader.GetString("assets", "passphrase", "")});
}
