/*
 * Unpacks a ZIP archive in two passes over one minizip handle. extractZip first rules out an
 * archive cut inside its end record and opens the bytes; planEntries then walks the directory,
 * asks the sink for targets and reads each wanted entry as a trial, keeping only its position and
 * names. The second pass jumps back to those positions, reads each entry again and hands it to the
 * sink. Both passes go through readEntry, which holds the size limits against a running total that
 * starts at zero in each pass.
 */
#include "framework/core/archives/ziparchive.h"

#include "framework/core/archives/zipendrecord.h"
#include "framework/core/archives/zipentry.h"
#include "framework/core/archives/zipmemoryio.h"
#include "framework/core/logger.h"

#include <algorithm>
#include <array>
#include <memory>
#include <minizip/unzip.h>
#include <string>
#include <vector>

namespace {
// Names of up to 1023 bytes fit, as one byte is kept for the terminator.
constexpr size_t kNameBufferSize = 1024;

// unique_ptr does not call its deleter on a null pointer, so an archive that failed to open never
// reaches unzClose.
struct ZipCloser
{
    void operator()(unzFile zip) const { unzClose(zip); }
};
using ZipHandle = std::unique_ptr<std::remove_pointer_t<unzFile>, ZipCloser>;

bool isDirectoryName(std::string_view name)
{
    return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

// Reads the entry that minizip stands on; false (logged) when it is broken or too large.
bool readEntry(unzFile zip, std::string_view archive, const std::string& name, const unz_file_info64& entry,
               uint64_t& total, std::string& content, std::string_view archiveName, const ArchiveLimits& limits)
{
    // Both limits are tested on the recorded size, before anything is unpacked. readZipEntry fails
    // when the content comes out at any other size, so a record cannot get past them by
    // understating it.
    if (entry.uncompressed_size > limits.maxZipEntrySize) {
        g_logger.error("Zip entry '{}' of '{}' unpacks to {} bytes, more than the {} bytes allowed", name, archiveName,
                       entry.uncompressed_size, limits.maxZipEntrySize);
        return false;
    }
    // Subtracting avoids an overflowing sum, and cannot wrap because total never passes the limit.
    // With a limit of 100 and a total of 70, an entry of 30 bytes passes and one of 31 is refused.
    if (entry.uncompressed_size > limits.maxZipTotalSize - total) {
        g_logger.error("Zip archive '{}' unpacks to more than the {} bytes allowed (at entry '{}')", archiveName,
                       limits.maxZipTotalSize, name);
        return false;
    }
    if (const auto failure = readZipEntry(zip, archive, entry, content)) {
        switch (failure->stage) {
        case ZipEntryFailure::Open:
            g_logger.error("Unable to open zip entry '{}' from '{}'", name, archiveName);
            break;
        case ZipEntryFailure::Read:
            g_logger.error("Unable to read zip entry '{}' from '{}': {}", name, archiveName, failure->reason);
            break;
        case ZipEntryFailure::Check:
            g_logger.error("Unable to close zip entry '{}' from '{}': {}", name, archiveName, failure->reason);
            break;
        }
        return false;
    }
    total += content.size();
    return true;
}

// Where an entry to store stands in the archive and where it goes.
struct PlannedEntry
{
    // Lets the second pass return straight to the entry's directory record, without walking the
    // archive or comparing names.
    unz64_file_pos position;
    std::string name;
    std::string target;
};

// The entries to store, in archive order, each read and checked once so that a fault anywhere stops the
// extraction before anything is stored; false (logged) on the first fault.
bool planEntries(unzFile zip, std::string_view archive, std::string_view archiveName, const ArchiveLimits& limits,
                 const ZipEntrySink& sink, std::vector<PlannedEntry>& planned)
{
    unz_global_info64 info;
    if (unzGetGlobalInfo64(zip, &info) != UNZ_OK) {
        g_logger.error("Unable to read zip archive info for '{}'", archiveName);
        return false;
    }
    uint64_t total = 0;
    std::string content;
    for (ZPOS64_T index = 0; index < info.number_entry; ++index) {
        unz_file_info64 entry;
        std::array<char, kNameBufferSize> nameBuffer{};
        if (!currentZipEntry(zip, entry, nameBuffer)) {
            g_logger.error("Unable to read zip entry info from '{}'", archiveName);
            return false;
        }
        // The length comes from the header: a name may hold a NUL byte (refused by the path check), and one
        // that does not fit the buffer would be cut to another name.
        const std::string name(nameBuffer.data(), std::min<size_t>(entry.size_filename, nameBuffer.size()));
        // Stepping past the last entry makes minizip report the end of the list, which the check
        // at the end of the loop would take for a failure.
        const bool last = index + 1 == info.number_entry;

        if (entry.size_filename >= nameBuffer.size()) {
            g_logger.warning("Skipping zip entry '{}...' of '{}': its name is longer than {} bytes", name.substr(0, 64),
                             archiveName, nameBuffer.size() - 1);
        } else if (!isDirectoryName(name)) {
            std::string target = sink.targetOf(name);
            // Only an entry with a target is tested, so an unsupported method in a skipped entry
            // does not stop the extraction.
            if (!target.empty() && !isSupportedZipMethod(entry.compression_method)) {
                g_logger.error("Unable to extract zip entry '{}' of '{}': its compression method {} is not supported "
                               "(only stored and deflated entries are), so nothing is extracted",
                               name, archiveName, entry.compression_method);
                return false;
            }
            if (!target.empty()) {
                PlannedEntry& plan = planned.emplace_back(PlannedEntry{{}, name, std::move(target)});
                // Both calls work on the entry minizip stands on, so they must come before the
                // step to the next file. The content is dropped: the next entry read overwrites
                // it.
                if (unzGetFilePos64(zip, &plan.position) != UNZ_OK ||
                    !readEntry(zip, archive, name, entry, total, content, archiveName, limits))
                    return false;
            }
        }

        if (!last && unzGoToNextFile(zip) != UNZ_OK) {
            g_logger.error("Unable to advance zip archive '{}' to next entry", archiveName);
            return false;
        }
    }
    return true;
}
} // namespace

bool extractZip(std::string_view archive, std::string_view archiveName, const ArchiveLimits& limits,
                const ZipEntrySink& sink)
{
    // Tested before opening, because minizip would accept a cut record. A Missing result is not
    // refused here; the open below decides.
    if (findZipEndRecord(archive) == ZipEndRecord::Cut) {
        g_logger.error("Unable to open downloaded zip archive '{}': it ends inside its closing record (was the "
                       "download cut short?). Download it again.",
                       archiveName);
        return false;
    }
    ZipHandle zip(openZipInMemory(archive));
    if (!zip) {
        g_logger.error("Unable to open downloaded zip archive '{}'. Non-zip archives require libarchive support.",
                       archiveName);
        return false;
    }
    std::vector<PlannedEntry> planned;
    if (!planEntries(zip.get(), archive, archiveName, limits, sink, planned)) return false;

    // Read again: the checked entries are not all held at once.
    uint64_t total = 0;
    std::string content;
    for (PlannedEntry& plan : planned) {
        unz_file_info64 entry;
        std::array<char, kNameBufferSize> nameBuffer{};
        if (unzGoToFilePos64(zip.get(), &plan.position) != UNZ_OK || !currentZipEntry(zip.get(), entry, nameBuffer)) {
            g_logger.error("Unable to read zip entry info from '{}'", archiveName);
            return false;
        }
        if (!readEntry(zip.get(), archive, plan.name, entry, total, content, archiveName, limits)) return false;
        if (!sink.store(plan.target, content)) return false;
    }
    // An archive without entries, or with all of them skipped, gives false here although no error
    // was logged.
    return !planned.empty();
}
