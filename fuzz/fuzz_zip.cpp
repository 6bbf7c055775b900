// Extracts arbitrary bytes as a downloaded ZIP archive, entry targets placed by the download rules: any
// input must end in a logged failure or a bounded result, never in a crash, a hang or unbounded memory.
#include "framework/core/logger.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/core/archives/ziparchive.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (g_logger.setLevel(Fw::LogFatal), true);
    (void)quiet;
    ArchiveLimits limits;
    limits.maxZipEntrySize = 8U << 20;
    limits.maxZipTotalSize = 16U << 20;

    uint64_t stored = 0;
    const ZipEntrySink sink{[](const std::string& name) { return g_resources.zipEntryTarget(name, "", true); },
                            [&](const std::string& target, std::string_view content) {
                                // Every target that reaches the store has passed the path rules unchanged.
                                if (ResourceManager::sanitizeRelativePath(target).generic_string() != target)
                                    __builtin_trap();
                                stored += content.size();
                                return true;
                            }};
    extractZip(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.zip", limits, sink);
    if (stored > limits.maxZipTotalSize) __builtin_trap();
    return 0;
}
