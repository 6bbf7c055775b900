// Reads arbitrary bytes as the game setup document "/data/setup" through GameConfig::init: any input must end in
// a setup read in whole or in part with one logged failure, never in a crash, and never with a highest floor the
// map's floor masks cannot hold.
#include "client/game/gameconfig.h"
#include "framework/core/logger.h"
#include "fuzzassetdir.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path setup = [] {
        g_logger.setLevel(Fw::LogFatal);
        const std::filesystem::path dir = startFuzzWorkDir("gamesetup") / "data";
        std::filesystem::create_directories(dir);
        return dir / "setup.mwml";
    }();
    writeFuzzInput(setup, data, size);
    GameConfig config;
    config.init();
    if (config.getMapMaxZ() > 15) __builtin_trap();
    return 0;
}
