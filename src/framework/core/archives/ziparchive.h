#pragma once

#include "framework/core/resources/resourcesettings.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Where the files of an archive go: `targetOf` names the destination of an entry (empty skips it) and
// `store` writes an entry's bytes there, returning false when it could not.
struct ZipEntrySink
{
    std::function<std::string(const std::string& entryName)> targetOf;
    std::function<bool(const std::string& target, std::string_view content)> store;
};

// Unpacks a ZIP archive held in memory, entry by entry in archive order, through minizip over an I/O layer
// that reads the bytes in place. Directory entries are passed over. Every entry to store is read and checked
// before the first is stored, so an archive that cannot give every one of them whole (cut short, broken, an
// entry of a method that cannot be unpacked, a CRC mismatch, an entry or a total over the limits) stores
// nothing; each failure is logged naming `archiveName`. A store that fails stops the extraction; what was
// stored before it stays. The result is true when every entry to store was stored and there was one.
bool extractZip(std::string_view archive, std::string_view archiveName, const ArchiveLimits& limits,
                const ZipEntrySink& sink);
