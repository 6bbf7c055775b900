#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

// The package (an archive that PhysicsFS reads) that a release may carry inside its executable.
//
// On Linux it is appended to the executable file, followed by a 16-byte trailer:
//     executable | package | package size (unsigned 64-bit, little-endian) | "MWKPACK1"
// An appended package rather than an ELF section made at link time: the packaging step can add or replace
// the package in an executable that is already built, without relinking and without making the build
// depend on the assets; and since the bytes are mapped in place, reading it costs what a section would.
class EmbeddedPackage
{
public:
    static constexpr std::string_view kTrailerMagic = "MWKPACK1";
    static constexpr uint64_t kTrailerSize = 16;

    // The package that the file carries; none when it has no trailer, the trailer's size is 0 or larger
    // than the file allows, or the file cannot be read.
    static std::unique_ptr<EmbeddedPackage> open(const std::filesystem::path& carrier);

    ~EmbeddedPackage();
    EmbeddedPackage(const EmbeddedPackage&) = delete;
    EmbeddedPackage& operator=(const EmbeddedPackage&) = delete;

    const void* data() const { return m_data; }
    uint64_t size() const { return m_size; }

private:
    EmbeddedPackage(void* mapping, uint64_t mappingSize, const void* data, uint64_t size)
        : m_mapping(mapping), m_mappingSize(mappingSize), m_data(data), m_size(size)
    {}

    void* m_mapping;
    uint64_t m_mappingSize;
    const void* m_data;
    uint64_t m_size;
};
