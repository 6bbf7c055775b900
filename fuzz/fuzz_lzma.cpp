// Decodes arbitrary bytes as an .xz or .lzma download: any input must end in a logged failure or an output
// within the limit, never in a crash, a hang or unbounded memory.
#include "framework/core/logger.h"
#include "framework/core/archives/lzma.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (g_logger.setLevel(Fw::LogFatal), true);
    (void)quiet;
    ArchiveLimits limits;
    limits.maxLzmaOutput = 16U << 20;
    limits.lzmaMemoryLimit = 64U << 20;

    std::string output;
    const bool ok = decodeLzma(std::string_view(reinterpret_cast<const char*>(data), size), output, limits);
    if (output.size() > limits.maxLzmaOutput || (!ok && !output.empty())) __builtin_trap();
    return 0;
}
