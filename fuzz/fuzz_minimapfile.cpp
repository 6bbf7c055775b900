// Reads arbitrary bytes as a minimap file through Minimap::loadMwmm: any input must end in a load that stops at
// the end marker, at a record it cannot use or with one logged failure, never in a crash or a read past the
// input. What a load keeps must write back and load again to the same blocks.
#include "client/map/minimap.h"
#include "framework/core/logger.h"
#include "fuzzassetdir.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

namespace {
std::map<std::pair<size_t, uint32_t>, std::string> minimapBlocks()
{
    std::map<std::pair<size_t, uint32_t>, std::string> blocks;
    for (size_t z = 0; z < g_minimap.getFloors().size(); ++z)
        for (const auto& [key, block] : g_minimap.getFloors()[z])
            blocks[{z, key}] = std::string(reinterpret_cast<const char*>(block->getTiles().data()),
                                           block->getTiles().size() * sizeof(MinimapTile));
    return blocks;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path input = [] {
        g_logger.setLevel(Fw::LogFatal);
        const std::filesystem::path work = startFuzzWorkDir("minimapfile");
        std::filesystem::create_directories(work / "write");
        g_resources.setWriteDir((work / "write").string() + "/");
        g_minimap.init();
        return work / "input.mwmm";
    }();
    writeFuzzInput(input, data, size);
    g_minimap.clean();
    if (g_minimap.loadMwmm("input.mwmm")) {
        const auto loaded = minimapBlocks();
        for (const auto& floor : g_minimap.getFloors())
            for (const auto& [key, block] : floor)
                if (!block->wasSeen()) __builtin_trap();
        g_minimap.saveMwmm("again.mwmm");
        g_minimap.clean();
        if (!g_minimap.loadMwmm("again.mwmm") || minimapBlocks() != loaded) __builtin_trap();
    }
    return 0;
}
