#pragma once

#include <cstdint>
#include <minizip/unzip.h>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Reading one entry of a ZIP archive through minizip. minizip 1.1 leaves the sizes of a zip64 record at
// 0xFFFFFFFF and would read a stored zip64 entry past its end, and it hands out the bytes of an entry of any
// other method than stored or deflated as they are, and it does not find an entry whose local header offset
// is in zip64 form; so the record's zip64 sizes and offset are read here, and the entry's bytes are taken from
// the archive's memory and inflated here, with its size and CRC-32 checked on what came out.

// Stored (0) or deflated (8): the methods that can be unpacked.
bool isSupportedZipMethod(uint64_t method);

// The record of the entry minizip stands on, with the 64-bit sizes of a zip64 record, and its name cut to
// the buffer (terminated when it fits). False when minizip cannot read the record.
bool currentZipEntry(unzFile zip, unz_file_info64& info, std::span<char> name);

struct ZipEntryFailure
{
    // Where the entry failed: it could not be opened, its bytes could not be read or inflated, or what it
    // unpacked to does not match its record's size or CRC-32.
    enum Stage
    {
        Open,
        Read,
        Check,
    } stage;
    std::string reason;
};

// The content of the entry minizip stands on in `zip`, an archive over the bytes `archive`, whose record
// `info` is; none on success. An entry of an unsupported method fails at Open.
std::optional<ZipEntryFailure> readZipEntry(unzFile zip, std::string_view archive, const unz_file_info64& info,
                                            std::string& content);
