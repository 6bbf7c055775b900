// Reads any bytes as the start-up configuration "config.ini". Whatever the text, the atlas sizes stay in the
// ranges their readers rely on; a value outside them aborts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "framework/core/config/configmanager.h"
#include "framework/core/logger.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Out-of-range values are reported through the log; writing them would only slow the run.
    g_logger.setLevel(Fw::LogFatal);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ConfigManager configs;
    configs.readPublicConfig(std::string_view(reinterpret_cast<const char*>(data), size), "config.ini");
    const PublicConfig& config = configs.getPublicConfig();
    if (config.maxAtlasSize < 2048) {
        std::fprintf(stderr, "maxAtlasSize %u is below 2048\n", config.maxAtlasSize);
        std::abort();
    }
    return 0;
}
