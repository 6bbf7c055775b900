#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Bounds on what one download may unpack to, so that a hostile or broken archive cannot exhaust memory.
struct ArchiveLimits
{
    uint64_t maxLzmaOutput = 256ULL << 20;
    uint64_t lzmaMemoryLimit = 128ULL << 20; // what liblzma may allocate for its dictionary and state
    uint64_t maxZipEntrySize = 512ULL << 20;
    uint64_t maxZipTotalSize = 1ULL << 30; // all entries of one archive together
};

// The key that signs executable and data updates: 64 hexadecimal digits of a raw Ed25519 public key.
// Empty disables executable updates and leaves data files unverified.
struct UpdateSettings
{
    // The key given at build time (CMake option MARLWICK_UPDATE_PUBLIC_KEY); config.ini may replace it.
    static std::string builtInPublicKey();

    std::string publicKey = builtInPublicKey();
};

// The passphrase from which the key of encrypted assets is derived; none means the built-in one.
struct AssetContainerSettings
{
    std::optional<std::string> passphrase;
};
