/*
 * Finds a package at the tail of a file by reading backwards from its end: first the trailer, then
 * the size it holds, then the package's start. Every failed check on the way returns null, so a
 * caller cannot tell a file without a package from one that could not be read. The object returned
 * owns the mapping, and its data pointer stays valid only while that object lives.
 */
#include "framework/core/resources/embeddedpackage.h"

#include "framework/core/filedescriptor.h"

#include <array>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
uint64_t readUint64LittleEndian(const unsigned char* bytes)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}
} // namespace

std::unique_ptr<EmbeddedPackage> EmbeddedPackage::open(const std::filesystem::path& carrier)
{
    const FileDescriptor file{::open(carrier.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) return nullptr;

    struct stat info
    {
    };
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
    const auto fileSize = static_cast<uint64_t>(info.st_size);
    // With no more than 16 bytes there is no room for a package, and a shorter file would make the
    // trailer offset wrap.
    if (fileSize <= kTrailerSize) return nullptr;

    std::array<unsigned char, kTrailerSize> trailer{};
    const auto trailerOffset = static_cast<off_t>(fileSize - kTrailerSize);
    if (::pread(file.fd, trailer.data(), trailer.size(), trailerOffset) != static_cast<ssize_t>(trailer.size()))
        return nullptr;
    if (std::memcmp(trailer.data() + 8, kTrailerMagic.data(), kTrailerMagic.size()) != 0) return nullptr;

    const uint64_t size = readUint64LittleEndian(trailer.data());
    // The stored size is compared with what is left after the trailer, so the offset computed next
    // cannot go below zero.
    if (size == 0 || size > fileSize - kTrailerSize) return nullptr;

    // mmap wants a page-aligned offset: map from the page that holds the package's first byte.
    const uint64_t offset = fileSize - kTrailerSize - size;
    const auto pageSize = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
    // With 4096-byte pages, a package of 5000 bytes at offset 10000 is mapped from 8192 with
    // length 6808, and its data begins 1808 bytes into the mapping.
    const uint64_t mappingOffset = offset - offset % pageSize;
    const uint64_t mappingSize = size + (offset - mappingOffset);
    void* mapping = ::mmap(nullptr, mappingSize, PROT_READ, MAP_PRIVATE, file.fd, static_cast<off_t>(mappingOffset));
    if (mapping == MAP_FAILED) return nullptr;

    const auto* data = static_cast<const unsigned char*>(mapping) + (offset - mappingOffset);
    return std::unique_ptr<EmbeddedPackage>(new EmbeddedPackage(mapping, mappingSize, data, size));
}

// Unmapping takes the page-aligned address and the enlarged length, not the package's own pointer
// and size.
EmbeddedPackage::~EmbeddedPackage()
{
    ::munmap(m_mapping, m_mappingSize);
}
