// Reads arbitrary bytes as a thing-type file: the first byte picks the client version and the second the
// feature switches, so every version's translation and every record layout is reached. Any input must end
// in a loaded file or one logged failure, never in a crash, a hang or unbounded memory.
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/things/thingtypemanager.h"
#include "framework/core/logger.h"
#include "framework/luaengine/luainterface.h"
#include "fuzzworkdir.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>

namespace {

constexpr std::array<uint16_t, 8> kVersions = {740, 750, 760, 780, 800, 860, 1000, 1098};

const std::filesystem::path& workDir()
{
    static const std::filesystem::path work = [] {
        g_logger.setLevel(Fw::LogFatal);
        auto dir = startFuzzWorkDir("thingtypefile");
        g_lua.init();
        g_things.init();
        g_gameConfig.setLastSupportedVersion(1400);
        return dir;
    }();
    return work;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::filesystem::path& work = workDir();
    if (size < 2) return 0;
    g_game.setClientVersion(kVersions[data[0] % kVersions.size()]);
    g_game.setFeature(Mwk::GameSpriteIds32Bit, data[1] & 1);
    g_game.setFeature(Mwk::GameThingAnimators, data[1] & 2);
    g_game.setFeature(Mwk::GameCreatureFrameGroups, data[1] & 4);
    g_game.setFeature(Mwk::GameSignedDisplacement, data[1] & 8);
    std::ofstream(work / "fuzz.dat", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 2), static_cast<std::streamsize>(size - 2));
    g_things.loadDat("/fuzz.dat");
    return 0;
}
