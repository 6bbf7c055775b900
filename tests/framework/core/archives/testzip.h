#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// ZIP archives for the tests, written with minizip. An entry whose name ends with "/" is a directory.
using ZipEntries = std::vector<std::pair<std::string, std::string>>;

void writeZip(const std::filesystem::path& file, const ZipEntries& entries, bool compress = true);
std::string zipBytes(const ZipEntries& entries, bool compress = true);

// One entry of an archive written byte by byte, for the forms minizip's writer does not make: its data as
// stored (already compressed when the method says so), the method, the CRC-32 its headers give, and whether
// its sizes are written in the zip64 form (0xFFFFFFFF in the headers, the real sizes in a zip64 extra field).
struct RawZipEntry
{
    std::string name{};
    std::string data{};
    uint16_t method = 0;
    uint32_t crc = 0;      // computed from `content` when 0
    std::string content{}; // what the entry inflates to, for its CRC and size; `data` when empty
    bool zip64 = false;
};
std::string rawZipBytes(const std::vector<RawZipEntry>& entries);
// Raw deflate of the bytes, as a ZIP entry of method 8 holds them.
std::string deflated(const std::string& content);

// An archive of one deflated entry whose directory record claims more bytes than the entry inflates to.
std::string zipWithOverstatedSize(const std::string& name, const std::string& content, unsigned long claimedSize);
